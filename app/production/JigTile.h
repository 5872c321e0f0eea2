#pragma once

#include <QGroupBox>

class Jig;
class QLabel;

// One jig at a glance, readable from two metres: its step in large words, the plan line and ID in
// hand, and the last module's result, passed in green, failed in red, in doubt in amber with what
// to do with the module, said in words as well; and a warning when the jig fails module after
// module. A screen reader finds it under its port's name.
class JigTile : public QGroupBox {
    Q_OBJECT
public:
    explicit JigTile(const QString& port, QWidget* parent = nullptr);

    // Shows the jig as it is now; true when a module failed or was left in doubt since the last
    // look.
    bool showJig(const Jig& jig);

private:
    void showResult(const Jig& jig);
    void showWarning(const Jig& jig);

    QLabel* lbState;
    QLabel* lbRow;
    QLabel* lbResult;
    QLabel* lbReason;
    QLabel* lbCounts;
    QLabel* lbWarning;
    int m_failedSeen = 0;
};

// A jig that failed this many modules in a row is flagged: the fault may be the jig's.
inline constexpr int kFailuresFlaggingAJig = 3;

// A label of the production window, in the interface font at this pixel height, its text for the
// mouse to select (not a Tab stop).
QLabel* readableLabel(const QString& name, int pixels, bool bold, QWidget* parent);

// "通过 5   失败 1   不明 1": modules passed, failed and left in doubt.
QString countsText(int passed, int failed, int inDoubt);

// The colours of a result: text and background, so that either alone tells it.
enum class ResultLook { None, Passed, Failed, InDoubt };
void setResultLook(QLabel& label, ResultLook look);
