#ifndef MACHINEART_H
#define MACHINEART_H

class ResourceWriter;

// The man-machine dialogue exam: its welcome and log-in screens (background,
// panels, seat and candidate cards), the exam window's buttons, answer-card
// legends and section arrows, and the tip dialogs' background.
class MachineArt
{
public:
    static void generate(ResourceWriter &out);
};

#endif // MACHINEART_H
