#pragma once
// Base class of the windows that report a page view each time they are shown.

#include <QDialog>
#include <QStringList>

// Window classes that never report a page view (names compare exactly).
extern const QStringList AnalyticsExcludedForms;

class TForm : public QDialog
{
    Q_OBJECT

public:
    // className: the window's class name as the program knows it (such as
    // "TFrmFonteSTN"), sent as page and title.
    explicit TForm(const QString &className, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    const QString &ClassName() const { return FClassName; }

protected:
    // The window's own show handler; runs before the page view is sent.
    virtual void FormShow() {}

    // Sends the page view on its own thread: showing the window never waits
    // for the network, and a failure of the analytics is never the window's.
    void showEvent(QShowEvent *event) override;

private:
    QString FClassName;
};
