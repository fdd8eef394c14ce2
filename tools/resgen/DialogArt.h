#ifndef DIALOGART_H
#define DIALOGART_H

class ResourceWriter;

// The bodies of the translucent dialogs and pop-ups (QMessage), the answer
// marks, option indicators, swatches and switches of the question cells
// (QuestionCell, quillbarrow) and the report editor's tool icons (icon).
class DialogArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // DIALOGART_H
