#ifndef NAVIGATIONART_H
#define NAVIGATIONART_H

class ResourceWriter;

// The main window's navigation strip (six labels with their still pictures
// and per-skin animations, the strip overlay) and the skin-coloured tabs of
// the question-bank navigation bar.
class NavigationArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // NAVIGATIONART_H
