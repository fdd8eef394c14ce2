#ifndef WINDOWBUTTONART_H
#define WINDOWBUTTONART_H

class ResourceWriter;

// The small window buttons (skin, settings, minimise, maximise, restore,
// exit), the dialogs' close buttons and the other pictures of MenuIcon.
class WindowButtonArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // WINDOWBUTTONART_H
