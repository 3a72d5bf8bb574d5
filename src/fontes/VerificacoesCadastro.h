#pragma once
// The funding-source registry object of one entity database: its own
// connections, the entity context read from CADCLI, three working data-set
// triples and the text of the most recent update failure. The validators
// and update operations of the registry are its operations.

#include "fontes/CatalogoFontes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class TSQLConnection;
class TSQLQuery;
class TSQLDataSet;
class TDataSet;
class TDataSetProvider;
class TDBXTransaction;
namespace Intercept {
class TClientDataSet;
}

// The statement that deletes the federal funding-source codes
// (FONTE_STN) that no record of the entity database references.
QString InstrucaoFontesSTNSemUso();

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

    // ---- Revenue-to-source links (VerificacoesCadastro.VinculoReceita.cpp)
    // and the state code validators (VerificacoesCadastro.Validadores.cpp).
public:
    // The sources the reference database allows for a revenue code (MG and
    // GO), joined by ", ". Column arguments must be plain column names;
    // `Filtros` may be absent (nullptr).
    QString RetornaFiltroVincReceita(const QString &Codre, const QString &CampoSQL, const QString &CampoFonteRetorno,
                                     const QStringList *Filtros = nullptr);
    bool ValidaVinculoReceitaFonte(const QString &Codre, const QString &Fonte, const QString &CampoFonteRetorno,
                                   const QStringList *Filtros = nullptr);
    // An SQL condition restricting CampoSQL to the allowed sources, or empty.
    QString MontaFiltroVinculoReceitaFonte(const QString &CampoSQL, const QString &Codre,
                                           const QString &CampoFonteRetorno, const QStringList *Filtros = nullptr);
    bool UtilizaVinculoReceitaFonte();
    // The one MG chamber that kept its own rules up to 2017.
    bool Verifica_CamaraLumarMG();

    // Parts of a funding-source code valid for the entity's state and year.
    bool VALIDA_FONRO_FR(const QString &X);
    bool VALIDA_IDUSO_FR(const QString &X);
    bool VALIDA_GRUPO_FR(const QString &X);
    bool VALIDA_CODIGO_FR(const QString &X);

    // Budget classification and application codes.
    bool VALIDA_FUNCAO(const QString &X);
    bool VALIDA_SUBFUNCAO(const QString &X, const QString &ANO);
    bool VALIDA_FUNCAOSUBFUNCAO(const QString &F, const QString &S);
    bool VERIFICA_GRUPO_VINCULO(const QString &X);
    bool VALIDA_VINGRUPO(const QString &VINGRUPO);
    bool VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO);

private:
    // The codes of an official list by value, as far as they are known.
    struct TCodigosLista;
    const TCodigosLista &CodigosLista(const QString &nome);
    // The value is one of the codes the official list `nome` holds. While the
    // list is not known in full, a value within the bounds (the given ones,
    // else the manifest's) is accepted, so no code of the real list is refused.
    bool NaLista(const QString &nome, qint64 valor, qint64 menor = 0, qint64 maior = -1);
    std::map<QString, std::shared_ptr<const TCodigosLista>> FCodigosListas;
    // ---- end of the revenue links and state code validators

    // ---- Registry update --------------------------------------------------
public:
    // Brings the federal codes and then the registry tables of the entity's
    // state up to the official lists of its exercise year. Never raises;
    // failures are left in Erros() and shown as error dialogs. A list that
    // is not complete is not written, and one dialog at the end of the run
    // names every such list and where to install it.
    void ATUALIZA_FONTES();
    // The federal (STN) step of ATUALIZA_FONTES on its own; its failures
    // outside a row reach the caller.
    void ATUALIZA_FONTE_STN();
    // Folder of the official lists an installation supplies; by default the
    // subfolder FONTES_OFICIAIS of the table-definition folder.
    QString PastaListasOficiais() const;
    void setPastaListasOficiais(const QString &pasta) { FPastaListas = pasta; }

private:
    friend struct AtualizacaoFontesPeer;   // tests reach the writers and probes

    enum class TFormaErroBloco { Nenhuma, A, B };

    void IniciaAtualizacao();
    void TerminaAtualizacao();
    void AtualizaFonteSTN();
    // One state block under its own handler, when it has one.
    void ExecutaBloco(TFormaErroBloco forma, const QString &mensagem, const std::function<void()> &bloco);
    void AtualizaCE();
    void AtualizaRN();
    void AtualizaRR();
    void AtualizaPB();
    void AtualizaPI();
    void AtualizaTO();
    void AtualizaSE();
    void AtualizaBA();
    void AtualizaAL();
    void AtualizaSP();
    void AtualizaPA();
    void AtualizaPE();
    void AtualizaMG();
    void AtualizaRO();
    void AtualizaRS();
    void AtualizaGO();
    void AtualizaMA();
    void AtualizaMT();
    void AtualizaMS();

    // Steps and probes on CDSAUX and Qrx.
    // A step with its closing action: CDSAUX closed and without index field
    // names however the step ends.
    void Etapa(const std::function<void()> &passos);
    void AbreAux(const QString &comando, const QString &indice = QString());
    void FechaAux();
    bool SondaLinha(const QString &comando);
    int SondaContagem(const QString &comando);
    // The list when it is complete; otherwise records it for the end-of-run
    // dialog and returns nothing.
    std::optional<CatalogoFontes::Lista> ListaCompleta(const QString &nome);
    // Writes every row of the list in order, the rows of `marca` last and
    // only when every other row was written. True when every row was.
    bool GravaLista(const CatalogoFontes::Lista &lista, const QString &marca = QString());
    bool GravaLinha(const CatalogoFontes::Lista &lista, const CatalogoFontes::Linha &linha);
    // One table of a step: the list, the statement that opens the whole
    // table on CDSAUX and its index field names.
    struct TUnidadeCarga
    {
        QString lista;
        QString comando;
        QString indice;
    };
    // The units of one step in order; an incomplete unit writes nothing. The
    // rows of `marca` go last, only when every unit was complete and written.
    bool GravaEtapa(const QList<TUnidadeCarga> &unidades, const QString &marca = QString());
    // A step that writes its units only when the probe finds no row.
    void EtapaSeFaltar(const QString &sonda, const QString &indiceSonda, const QList<TUnidadeCarga> &unidades,
                       const QString &marca);
    // Qrx opened on a statement (true when it has rows), and its rows in turn.
    bool AbreQrx(const QString &comando);
    void PercorreQrx(const std::function<void(TDataSet &)> &linha);
    // Cleanups, renumbering and row counts of the blocks of SP to MS
    // (VerificacoesCadastro.Limpeza.cpp).
    int SondaLinhas(const QString &comando);
    QStringList LeCodigos(const QString &comando);
    void ExecutaQrx(const QString &comando);
    void LimpaCodigosSemUso(const QString &tabela);
    void LimpaAplicacoesSemUso(bool soPadrao);
    void LimpaGruposAplicacaoSemUso();
    bool RenumeraGrupos(int digitos, bool tipoUm);

    // Row writers: each looks its key up in CDSAUX, edits or appends, posts
    // and applies at once. True when the row reached the database; a
    // failure leaves "Erro :" and the message in VErros.
    bool GravaFonIduso(const QString &FONINDUSO, const QString &DESCRICAO);
    bool GravaFonGrupo(const QString &FONGRUPO, const QString &FONTIPO, const QString &FONGRUPODESC);
    bool GravaFonCodigo(const QString &FONCODIGO, const QString &TIPO, const QString &FONCODIGODESC,
                        const QString &VINCULADO);
    bool GravaFonRo(const QString &FONRO, const QString &DESCRICAO);
    bool GravaVinCodigo(const QString &VINGRUPO, const QString &VINCODIGO, const QString &VINCODIGONOME);
    bool GravaVinGrupo(const QString &VINGRUPO, const QString &VINGRUPONOME, const QString &VINCODIGONOME,
                       const QString &VINCODIGO, const QString &DETALHAMENTO);
    bool GravaFonteSTN(const QString &codigo, const QString &nome, const QString &funcao);
    bool GravaRegistro(const QString &campos, const QVariant &chave, const QString &campoPk,
                       const std::function<void()> &preenche);
    bool AplicaRegistro();
    // Positions the working row, fills it, posts and applies it; a failure
    // is recorded in VErros and the half-written row cancelled.
    bool GravaLinhaAux(const std::function<void()> &posiciona, const std::function<void()> &preenche);

    QString FPastaListas;
    bool FAtualizando = false;
    QStringList FListasIncompletas;
    QStringList FListasRecusadas;

private:
    friend struct VerificacoesCadastroPeer;   // tests reach the entity filter

    // " <word> <alias>.DB = <n> " when an entity number was given; else empty.
    QString FiltraDB(const QString &ALIAS, const QString &TPFILTRO) const;
    // The exercise year as an integer; a year that is not one raises the
    // platform's conversion error.
    int Ano() const;

    QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    bool FCamaraMG = false;
    QString CORR_EXTRA;
    QString PCASP;
    QString VErros;
    int FDB = -1;
    bool VUtilizaPlanoPadrao = false;
    QString _PARAMETRO_CONTROLE_EXTRA;
};
