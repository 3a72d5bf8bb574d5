/*
 * Names controls for tests and assistive technology. The object name carries the system name, and
 * a hint serves as both tooltip and accessible name. NamingText reads the text of whatever
 * NamingWidget finds, with mnemonic markers removed from label texts and group-box titles.
 */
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
        // An ampersand followed by another character is dropped and that character kept, so "&&"
        // gives "&" and "Sa&ve" gives "Save". A lone trailing ampersand stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

QWidget *NamingWidget(const QWidget *control)
{
    // Every label on the whole window is searched, so the buddy need not share the control's
    // parent; the first match wins.
    for (QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control)
            return label;
    if (auto *box = qobject_cast<QGroupBox *>(control->parentWidget()))
        return box;
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *page = qobject_cast<TTabSheet *>(w))
            return page;
    return nullptr;
}

QString NamingText(const QWidget *control)
{
    const QWidget *naming = NamingWidget(control);
    if (const auto *label = qobject_cast<const QLabel *>(naming))
        return WithoutMnemonic(label->text()).trimmed();
    if (const auto *box = qobject_cast<const QGroupBox *>(naming))
        return WithoutMnemonic(box->title()).trimmed();
    if (const auto *page = qobject_cast<const TTabSheet *>(naming))
        return page->Caption();
    return QString();
}
