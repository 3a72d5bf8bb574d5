#pragma once
// A test installation (exercise 2024, ES) with the entity and the reference
// databases open, and the rules object built on them.

#include "fixtures/Installation.h"
#include "pcasp/PCASP.h"
#include "pcasp/PCASPDataAccess.h"
#include "platform/db/SQLConnection.h"

#include <gtest/gtest.h>
#include <memory>

class InstalacaoPCASPTest : public ::testing::Test
{
protected:
    InstalacaoPCASPTest()
        : inst(2024, QStringLiteral("ES"))
    {
    }

    void SetUp() override
    {
        conexao = inst.connect();
        conexaoPCASP = inst.connectReference();
    }

    void TearDown() override
    {
        conexao->Close();
        conexaoPCASP->Close();
    }

    std::shared_ptr<TPCASP> criaPCASP(const QString &estado, const QString &exercicio, int db)
    {
        return std::make_shared<TPCASP>(estado, exercicio,
                                        std::make_shared<TPCASPDataRERI>(conexao.get(), conexaoPCASP.get()), db);
    }

    fixtures::Installation inst;
    std::unique_ptr<TSQLConnection> conexao;
    std::unique_ptr<TSQLConnection> conexaoPCASP;
};
