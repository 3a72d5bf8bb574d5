/*
 * Creates the two buttons as children of the screen and returns a new row layout, without a
 * parent, that pushes them to the right.
 */
#include "siops/BotoesOkCancela.h"

#include "platform/ui/ControlName.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *LinhaOkCancela(QWidget *tela, QPushButton *&BitBtn1, QPushButton *&BitBtn2)
{
    BitBtn1 = new QPushButton(QStringLiteral("OK"), tela);
    SetControlName(BitBtn1, QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancela"), tela);
    SetControlName(BitBtn2, QStringLiteral("BitBtn2"));
    // Without auto-default, Cancela does not take Enter when it has focus, so OK stays the default
    // button.
    BitBtn2->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    return botoes;
}
