#pragma once
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class ReportTemplate;

// The designer's page setup: paper size and orientation, margins and, on a template that prints
// its receipt twice on one sheet, how far below the first copy the second one starts. It edits
// the page of a template; the designer keeps the result until its own save.
class ReportPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit ReportPageSetup(const ReportTemplate& tpl, QWidget* parent = nullptr);

    // Writes the dialog's page into the template; its objects stay as they are.
    void applyTo(ReportTemplate& tpl) const;

    // A choice of margins that leaves nothing of the paper to print on is refused.
    void accept() override;

private:
    void paperChosen();
    void sizeTyped();
    void orientationChosen();
    bool landscape() const;

    QComboBox* m_paper;
    QDoubleSpinBox *m_width, *m_height;
    QRadioButton *m_portrait, *m_landscape;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
    QDoubleSpinBox* m_offset;
    bool m_filling = false;
};
