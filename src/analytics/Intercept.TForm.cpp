#include "analytics/Intercept.TForm.h"

#include "analytics/GA.Constants.h"
#include "analytics/GoogleAnalytics.h"

#include <QShowEvent>

// Only the windows of this program; the other suite modules' windows never
// exist here.
const QStringList AnalyticsExcludedForms = {
    QStringLiteral("TfrmAguardeVista"), QStringLiteral("TFrmFundo"),  QStringLiteral("TFrmFundo2"),
    QStringLiteral("TFrmFundo3"),       QStringLiteral("TFrmFundo4"), QStringLiteral("TFrmFundo5"),
    QStringLiteral("TFrmPesquisaEmpresa"),
};

TForm::TForm(const QString &className, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , FClassName(className)
{
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not shown anew.
    if (event->spontaneous())
        return;
    FormShow();
    if (AnalyticsExcludedForms.contains(FClassName, Qt::CaseSensitive))
        return;
    if (GA::MeasurementId().trimmed().isEmpty())
        return;
    try {
        AnalyticsClient()->PageView(FClassName, FClassName);
    } catch (...) {
        // Analytics never stops a window from showing.
    }
}
