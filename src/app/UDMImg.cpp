/*
 * Fills the icon list from the current style and keeps DMImg pointing at the newest holder.
 */
#include "app/UDMImg.h"

#include <QApplication>
#include <QStyle>

TDMImg *DMImg = nullptr;

TDMImg::TDMImg(QObject *AOwner)
    : QObject(AOwner)
{
    DMImg = this;
    if (QStyle *estilo = QApplication::style()) {
        // Indexes: 0 is OK, 1 is Cancel, 2 is the warning and 3 is the open folder; without a
        // style the list stays empty.
        img << estilo->standardIcon(QStyle::SP_DialogOkButton) << estilo->standardIcon(QStyle::SP_DialogCancelButton)
            << estilo->standardIcon(QStyle::SP_MessageBoxWarning) << estilo->standardIcon(QStyle::SP_DirOpenIcon);
    }
}

TDMImg::~TDMImg()
{
    // Clears the global only while it still points here, so a newer holder's pointer survives.
    if (DMImg == this)
        DMImg = nullptr;
}
