#pragma once
// The global exception handler: every exception that no screen catches is
// turned into a Portuguese message box chosen by the exception's class, its
// message text or the engine's error code. A lost connection also reconnects
// the main data module's current-exercise connection.

#include "analytics/Intercept.TForm.h"
#include "platform/os/Exceptions.h"

#include <QString>


// A window that is never shown; it only carries the handler.
class TfrmAppException : public TForm
{
    Q_OBJECT

public:
    explicit TfrmAppException(QWidget *owner = nullptr);

    // The application's exception event: at most one message box per
    // exception; nothing escapes it.
    void AppException(QObject *Sender, const Exception &E);

private:
    void Classify(const Exception &E);
    void MessageTable(const QString &message);
    void Reconnect();
    bool FReconnecting = false;
};

// Created by the first installation; lives as long as the application.
extern TfrmAppException *frmAppException;

// Makes TfrmAppException::AppException the application's exception event.
// Safe to call again: the same window stays.
void INSTALA_TRATADOR_EXCECAO();

// The message of the engine's error code; codes outside the table get the
// general error box.
void TRATA_ERRO_IB(const EFirebirdError &E);
