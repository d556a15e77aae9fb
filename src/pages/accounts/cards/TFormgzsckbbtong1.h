#pragma once
#include <QObject>

class Report;
class QWidget;

// "卡发放明细表": the card issues listed in qfkcx, one group per student with the cards counted
// per group and in all, on B5 paper. The rows are read in the query's order (by student name).
class TFormgzsckbbtong1 : public QObject {
    Q_OBJECT
public:
    explicit TFormgzsckbbtong1(QObject* parent = nullptr);

    // Lays the bands out from the rows of qfkcx as they stand.
    void prepare();
    // The modal preview of the prepared list; returns when it is closed. Its Print command only
    // prints: no receipt is saved, whatever way the preview ends.
    void preview(QWidget* parent = nullptr);

private:
    Report* QuickRep1;
};
