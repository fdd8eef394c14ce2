#ifndef QUESTIONGROUPCHECK_H
#define QUESTIONGROUPCHECK_H

#include <QString>

struct MainQuestion;
struct SubQuestion;

// Whether a question group can fill a question cell. A damaged bank can hand
// over a group without questions, without its type record or a yes/no question
// with too few options; such a group gets no cell, and one log line says why.
class QuestionGroupCheck
{
public:
    // The group, its type record and its first question exist, and that
    // question has at least minOptions options.
    static bool canShow(const MainQuestion *group, const QString &cellName, int minOptions = 0);
    // The same for a cell that is handed the question to show separately.
    static bool canShowQuestion(const MainQuestion *group, const SubQuestion *question, const QString &cellName);
};

#endif // QUESTIONGROUPCHECK_H
