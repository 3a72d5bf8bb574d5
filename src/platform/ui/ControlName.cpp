#include "platform/ui/ControlName.h"

#include "platform/ui/PageControl.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

void SetControlName(QWidget *control, const QString &name)
{
    control->setObjectName(name);
}

void SetButtonHint(QAbstractButton *button, const QString &hint)
{
    button->setToolTip(hint);
    button->setAccessibleName(hint);
}

QString WithoutMnemonic(const QString &text)
{
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

QString NamingText(const QWidget *control)
{
    for (const QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control)
            return WithoutMnemonic(label->text()).trimmed();
    if (const auto *box = qobject_cast<const QGroupBox *>(control->parentWidget()))
        return WithoutMnemonic(box->title()).trimmed();
    for (const QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (const auto *page = qobject_cast<const TTabSheet *>(w))
            return page->Caption();
    return QString();
}
