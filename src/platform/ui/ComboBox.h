#pragma once
// A combo box as assistive technology should read it: called by the label
// that names it (its buddy, the group box it sits in), its chosen item read
// as its value. Qt's own combo box on Linux gives the chosen item as its
// name, so the name would change with each choice.

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TComboBox(QWidget *parent = nullptr);
};
