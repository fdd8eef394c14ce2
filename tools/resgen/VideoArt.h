#ifndef VIDEOART_H
#define VIDEOART_H

class ResourceWriter;

// The video lessons: the player's control bar and title buttons, the lesson
// rows' download states and animations, and the tree branch arrows.
class VideoArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // VIDEOART_H
