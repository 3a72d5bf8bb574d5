#pragma once
// The current entity: the CADCLI row of the open accounting database, its
// CONFIG_RERI settings, the database's script version and the multi-entity
// filter that every query of a shared database carries.

#include <QString>
#include <memory>

class TSQLConnection;
class TSQLQuery;
class TSQLDataSet;
class TDataSetProvider;
class TClientDataSet;

class TCadCli
{
public:
    // Does not take ownership of the connection. _db is the entity number,
    // -1 for none.
    TCadCli(TSQLConnection *Conexao, int _db);
    ~TCadCli();
    TCadCli(const TCadCli &) = delete;
    TCadCli &operator=(const TCadCli &) = delete;

    // Sets the entity number; when the connection is open, sets the
    // database context and reloads the row.
    void refreshConnection(int _db);
    // Runs SET_CONTEXTO for the entity number on an open connection; failures are ignored.
    void setContextoDB(TSQLConnection *conexao);

    // " <word> <alias>.DB = <n> " for a multi-entity database and an entity
    // number of 0 or more; else empty.
    QString FiltraDB(const QString &ALIAS, const QString &TPFILTRO);
    // A column of the CADCLI row as text; raises when the column does not exist.
    QString GetCampo(const QString &campo);
    // Writes a column of the CADCLI row; an empty value writes NULL.
    void SetCampo(const QString &campo, const QString &valor);
    // VALOR (trimmed) of CONFIG_RERI for a module and parameter; empty when absent.
    QString RETORNA_PARAMETRO(const QString &MODULO, const QString &PARAMETRO);

    QString Exercicio() const { return FExercicio; }
    QString Estado() const { return FEstado; }
    QString CNPJ() const { return FCNPJ; }
    QString Empresa();
    QString EmpresaTipo();
    bool SEMXML() const { return FSEMXML; }
    bool CARREGAXML() const { return FCarregaXML; }
    QString CLNT1() const { return FCLNT1; }
    int CICLO_PPA() const { return FCicloPPA; }
    bool CONTROLE_RESERVA() const { return FCONTROLE_RESERVA; }
    QString CIDADE() const { return FCidade; }
    QString ENDERECO() const { return FENDERECO; }
    QString CHAVE();
    bool PCASP() const { return FPCASP; }
    QString Cidade_IBGE() const { return FCidade_IBGE; }
    bool EstruturaDB();
    int DB();
    QString TRAVA();
    void setTRAVA(const QString &valor);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString &valor);
    int NROSCRIPT() const { return vNROSCRIPT; }

private:
    void CarregaCadCli();
    bool conectado() const;
    QString leCampoUnico(const QString &sql, const QString &campo);

    int vNROSCRIPT = -1;
    std::unique_ptr<TSQLQuery> FQuery;
    std::unique_ptr<TSQLDataSet> FSqlConfig_RERI;
    std::unique_ptr<TDataSetProvider> FDspConfig_RERI;
    std::unique_ptr<TClientDataSet> FCdsConfig_RERI;
    TSQLConnection *FConexao = nullptr;
    QString FExercicio;
    QString FEstado;
    QString FCNPJ;
    bool FSEMXML = false;
    QString FCLNT1;
    int FCicloPPA = 0;
    bool FCONTROLE_RESERVA = false;
    QString FCidade;
    QString FENDERECO;
    bool FPCASP = false;
    QString FCidade_IBGE;
    bool FEstruturaDB = false;
    int FDB = -1;
    QString FTRAVA;
    QString FTRAVADIARIO;
    bool FCarregaXML = false;
};

// The main data module's current-entity object (dm.Cadcli) once it exists;
// the main data module registers it here. Null before that.
TCadCli *currentCadCli();
void setCurrentCadCli(TCadCli *cadcli);

// The multi-entity filter clause " <TPFILTRO> <ALIAS>.DB = <db> " (the word
// and the alias each left out when blank); empty when db is negative (no
// entity given, or a database of one entity).
QString ClausulaFiltroDB(int db, const QString &ALIAS, const QString &TPFILTRO);
