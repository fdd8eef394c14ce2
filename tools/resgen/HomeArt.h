#ifndef HOMEART_H
#define HOMEART_H

class ResourceWriter;

// Pictures of the pages behind the home view: the title marker, search,
// progress and link icons of HomePage, the more-functions tiles and menu
// icons of MoveFuntions, and the navigation icons of QuestionsUI.
class HomeArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // HOMEART_H
