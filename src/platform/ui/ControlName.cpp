#include "platform/ui/ControlName.h"

#include <QWidget>

void SetControlName(QWidget *control, const QString &name)
{
    control->setObjectName(name);
}
