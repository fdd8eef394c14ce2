#ifndef EXAMPAPERPARTS_H
#define EXAMPAPERPARTS_H

#include <QList>

struct ExamPartData;

// Composes the parts of an exam paper (one per question type) before its questions
// are drawn. Every part returned is new and belongs to the caller.
class ExamPaperParts
{
public:
    // The dialogue-exam layouts 0, 1 and 2; any other layout has no part. The case part
    // is of type 4 when the bank has a type-4 group, else of type 3. A type the bank's
    // type table lacks is titled with its code and has no description.
    static QList<ExamPartData *> dialogueExamParts(int layout);
    // Copies of the chosen simulated-exam types that ask for questions and that some
    // group of the bank has.
    static QList<ExamPartData *> simulatedExamParts(const QList<ExamPartData *> &chosen);
    // Moves the case-analysis parts (types 3 and 4) towards the end, the order the
    // learner answers a printed paper in: 1, 2, 3, 4, 7 become 1, 2, 7, 3, 4.
    static void moveCasePartsBack(QList<ExamPartData *> &parts);
    static QList<int> typesOf(const QList<ExamPartData *> &parts);
};

#endif // EXAMPAPERPARTS_H
