#ifndef STARTUPART_H
#define STARTUPART_H

class ResourceWriter;

// The start-up window (background, logos, loading spinner) and the home
// view: its logos, tiles, background overlay and the pictures of its lower
// panel, including the partner edition's picture.
class StartupArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // STARTUPART_H
