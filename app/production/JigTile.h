#pragma once

#include <QGroupBox>

class Jig;
class QLabel;

// One jig at a glance, readable from two metres: its step in large words, the plan line and ID in
// hand, and the last module's result, passed in green or failed in red, said in words as well.
// A screen reader finds it under its port's name.
class JigTile : public QGroupBox {
    Q_OBJECT
public:
    explicit JigTile(const QString& port, QWidget* parent = nullptr);

    // Shows the jig as it is now; true when a module failed since the last look.
    bool showJig(const Jig& jig);

private:
    void showResult(const Jig& jig);

    QLabel* lbState;
    QLabel* lbRow;
    QLabel* lbResult;
    QLabel* lbReason;
    QLabel* lbCounts;
    int m_failedSeen = 0;
};

// A label of the production window, in the interface font at this pixel height, its text for the
// mouse to select (not a Tab stop).
QLabel* readableLabel(const QString& name, int pixels, bool bold, QWidget* parent);

// "通过 5   失败 1": modules passed and failed.
QString countsText(int passed, int failed);

// The colours of a result: text and background, so that either alone tells it.
enum class ResultLook { None, Passed, Failed };
void setResultLook(QLabel& label, ResultLook look);
