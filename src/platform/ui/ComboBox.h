#pragma once
// A combo box as assistive technology reads it on Linux, where the AT-SPI
// bridge carries a combo box's name and nothing of its value: called by its
// chosen item, by the label that names it (its buddy, the group box it sits
// in) while nothing is chosen, and labelled by that label through a relation.
// Its list's selected item is the chosen one, however it was chosen.

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);
};
