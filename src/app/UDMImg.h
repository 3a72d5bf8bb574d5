#pragma once
// The image-list holder of the suite's screens.

#include <QIcon>
#include <QList>
#include <QObject>

class TDMImg : public QObject
{
public:
    explicit TDMImg(QObject *AOwner = nullptr);
    ~TDMImg() override;

    QList<QIcon> img;
};

extern TDMImg *DMImg;
