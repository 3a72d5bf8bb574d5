#pragma once
// Data access of the chart-of-accounts rules: runs an SQL text on the
// entity database or on the reference database (TCE_PCASP.FDB) and hands
// back the whole answer as a client-data-set data packet.

#include <QVariant>
#include <memory>

class TSQLConnection;
struct TDataPacket;

class IPCASPDataAccess
{
public:
    virtual ~IPCASPDataAccess() = default;

    // `SQL` holds the statement text. `Data` receives a TDataPacket (all
    // rows and columns with their field properties); it stays invalid when
    // nothing could be run.
    virtual void RetornaDadosPCASP(const QVariant &SQL, QVariant &Data) = 0;   // reference database
    virtual void RetornaDados(const QVariant &SQL, QVariant &Data) = 0;        // entity database
};

using IPCASPDataAccessRef = std::shared_ptr<IPCASPDataAccess>;

// The program's data access: over the connections it is given or, when
// they are not given, over the main data module's Conexao and ConexaoPCASP.
// It never opens, closes or frees a connection; the platform connects one
// on first use.
class TPCASPDataRERI : public IPCASPDataAccess
{
public:
    TPCASPDataRERI() = default;
    TPCASPDataRERI(TSQLConnection *Fdconexao, TSQLConnection *FdconexaoPCASP);

    void RetornaDadosPCASP(const QVariant &SQL, QVariant &Data) override;
    void RetornaDados(const QVariant &SQL, QVariant &Data) override;

    // The main data module's connections, handed down while it exists
    // (null when there is none); the rules layer does not know that module.
    static void DefineConexoesPadrao(TSQLConnection *conexao, TSQLConnection *conexaoPCASP);

private:
    TSQLConnection *conexao() const;
    TSQLConnection *conexaoPCASP() const;
    static void executa(TSQLConnection *conexao, const QVariant &SQL, QVariant &Data);

    TSQLConnection *_conexao = nullptr;
    TSQLConnection *_conexaoPCASP = nullptr;
};

// The text of a column of an answer's first row; empty when the answer has
// no row or no such column, or the value is NULL.
QString CelulaPrimeiraLinha(const TDataPacket &dados, const char *campo);
