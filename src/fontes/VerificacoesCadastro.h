#pragma once
// The funding-source registry object of one entity database: its own
// connections, the entity context read from CADCLI, three working data-set
// triples and the text of the most recent update failure. The validators
// and update operations of the registry are its operations.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TSQLConnection;
class TSQLQuery;
class TSQLDataSet;
class TDataSetProvider;
class TDBXTransaction;
namespace Intercept {
class TClientDataSet;
}

class TVerificacoesCadastro : public QObject
{
public:
    // Opens its own current-year connection on StrConn and sets the
    // database context for _DB; prepares (closed) the reference connection
    // on StrConnPCASP and a previous-year connection. Every failure
    // propagates and leaves no object; with _DB negative a database with
    // several entities is refused.
    TVerificacoesCadastro(QObject *AOwner, const QString &CodEmpresa, const QString &StrConn,
                          const QString &StrConnPCASP, bool UtilizaPlanoPadrao, int _DB);
    ~TVerificacoesCadastro() override;

    // The federal funding-source code is valid in the exercise year.
    bool VALIDA_FONTESTN(const QString &F);
    // The funding-source complement code is valid in the exercise year.
    bool VALIDA_COMPL_FONTESTN(const QString &F);
    // In 2019 the stored eight-digit code that extends a short code (empty
    // when none is stored); otherwise the argument.
    QString RETORNA_FONTE_STN(const QString &FONTE_STN);
    // The valid federal codes of the year, quoted and comma-separated for an
    // SQL IN clause.
    QString RETORNA_LISTA_FONTE_STN();

    // ---- Rules, listings and probes kept in their own units
    // (VerificacoesCadastro.<topic>.cpp).

    // Extra-budget funding source (SP from 2021).
    bool Obriga_fonte_extra_tce();
    bool Existe_Fonte_Extra();
    bool Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte);
    QString Retorna_Fonte_Extra(const QString &AtpFonte);
    bool Valida_Fonte_Extra(const QString &Foninduso, const QString &FONGRUPO, const QString &Foncodigo,
                            const QString &FONRO, const QString &VINGRUPO, const QString &VINCODIGO,
                            const QString &TipoValidacao, QString &MsgErro);
    bool Valida_Fonte_Orcam(const QString &Foninduso, const QString &FONGRUPO, const QString &Foncodigo,
                            const QString &FONRO, const QString &VINGRUPO, const QString &VINCODIGO,
                            const QString &TipoValidacao, QString &MsgErro);

    // Funding-source compositions accepted by the MA audit court; the SICOM
    // (MG) application-group map.
    QStringList Composicoes(const QString &UF);
    QString Composicao_valida_string(const QString &Desdobro);
    bool Composicao_valida(QString &Foniduso, QString &FONGRUPO, QString &Foncodigo, QString &FONRO);
    QString RetornaFoniduso_SICOMMG(const QString &VINGRUPO);
    QString RetornaFongrupo_SICOMMG(const QString &VINGRUPO);

    // OCA areas of a function and sub-function, and sub-areas of an area.
    QStringList CarregaComboarea_OCA(const QString &Funcao, const QString &SubFuncao, const QString &Tp,
                                     bool LimpaCampos);
    QStringList CarregaComboSubArea_OCA(const QString &Area, const QString &Tp, bool LimpaCampos);

    // Latitude and longitude limits of a municipality (TABMUNICIPIO).
    QString GetIntervaloLatitude(const QString &CodCidade_IBGE);
    QString GetIntervaloLongitude(const QString &CodCidade_IBGE);
    bool LatitudePermitida(const QString &CodCidade_IBGE, const QString &Latitude);
    bool LongitudePermitida(const QString &CodCidade_IBGE, const QString &Longitude);

    // SAGRES (PI) source combinations.
    bool VALIDA_VINGRUPO_SAGRES_PI(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG);
    bool VALIDA_COMPL_FONTE_SAGRES_PI(const QString &FONGRUPO, const QString &FONRO, QString &MSG);

    // Diagnostic listings of the accounting database and the state chart probe.
    QStringList VERIFICACOES_COM_ERRO();
    QStringList VERIFICACOES_DESCON_DETALHE();
    bool VERIFICA_SE_ATUALIZA_PLANO();

private:
    QString RetornaParametroExtra(const QString &Modulo, const QString &Parametro);
    static QString CompletaZeros(QString &Valor, int Tamanho);
    bool CoordenadaPermitida(const QString &CodCidade_IBGE, const QString &Coordenada, bool latitude);
    QString IntervaloCoordenada(const QString &CodCidade_IBGE, bool latitude);
    bool ConectaBancoAnterior(const QString &Caminho);
    void CorrigeFichasExtrasAnteriores(QStringList &lista);
    QString DescreveDivergenciasFicha(const QString &Ficha, const QString &FichaExtra);
    // ---- end of the rules, listings and probes

public:

    // Text of the most recent failure recorded by an update operation.
    QString Erros() const { return VErros; }

    // The entity context as read at creation.
    const QString &exercicio() const { return Mexer; }
    const QString &uf() const { return UF; }
    const QString &cgc() const { return CGC; }
    const QString &pcasp() const { return PCASP; }
    const QString &corrExtra() const { return CORR_EXTRA; }
    const QString &empresa() const { return Empresa; }
    bool utilizaPlanoPadrao() const { return VUtilizaPlanoPadrao; }
    int db() const { return FDB; }

    // The object's own components, for the operations built on it and for
    // tests. The client data sets are of the interposer class: new rows get
    // the entity number and a temporary negative key.
    std::unique_ptr<TSQLConnection> Conexao;
    std::unique_ptr<TSQLConnection> ConexaoPCASP;
    std::unique_ptr<TSQLConnection> ConexaoAnt;
    TDBXTransaction *TD = nullptr;
    std::unique_ptr<TSQLQuery> Qrx;
    std::unique_ptr<TSQLQuery> Qra;

    std::unique_ptr<TSQLDataSet> QAUX;
    std::unique_ptr<TDataSetProvider> DSPAUX;
    std::unique_ptr<Intercept::TClientDataSet> CDSAUX;
    std::unique_ptr<TSQLDataSet> QVERIFICA;
    std::unique_ptr<TDataSetProvider> DSPVERIFICA;
    std::unique_ptr<Intercept::TClientDataSet> CDSVERIFICA;
    std::unique_ptr<TSQLDataSet> QANT;
    std::unique_ptr<TDataSetProvider> DSPANT;
    std::unique_ptr<Intercept::TClientDataSet> CDSANT;

private:
    friend struct VerificacoesCadastroPeer;   // tests reach the entity filter

    // " <word> <alias>.DB = <n> " when an entity number was given; else empty.
    QString FiltraDB(const QString &ALIAS, const QString &TPFILTRO) const;
    QString MontaPrefixoFiltro(const QString &ALIAS, const QString &TPFILTRO) const;
    // The exercise year as an integer; a year that is not one raises the
    // platform's conversion error.
    int Ano() const;

    QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    QString CORR_EXTRA;
    QString PCASP;
    QString VErros;
    int FDB = -1;
    bool VUtilizaPlanoPadrao = false;
    QString _PARAMETRO_CONTROLE_EXTRA;
};
