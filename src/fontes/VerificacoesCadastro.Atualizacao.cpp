// The registry update: its frame, the update steps and probes, the row
// writers and the federal (STN) catalogue.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "base/Mensagens.h"
#include "base/funcoes.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"
#include "platform/os/SystemServices.h"

#include <QRandomGenerator>

namespace {

// Carriage return used to join the lines of dialog messages.
const QChar CR(13);

qint64 chaveTemporaria()
{
    // bounded(10000) gives 0 to 9999, so the key lies between -10000 and -1.
    return -(qint64(QRandomGenerator::global()->bounded(10000)) + 1);
}

// Codes reach ten digits, beyond the 32-bit range.
qint64 inteiro64(const QString &texto)
{
    // Surrounding spaces are tolerated; any other unconvertible text raises EConvertError, which
    // GravaFonRo turns into an error text.
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    return v;
}

QString tresDigitos(const QString &texto)
{
    // Zero-pads to three digits, so "7" gives "007"; a longer number such as 1234 is kept whole.
    return QStringLiteral("%1").arg(StrToInt(texto), 3, 10, QLatin1Char('0'));
}

// What a list is called in the end-of-run dialog: "FONTE_STN 2023",
// "FONRO CE 2022".
QString rotulo(const CatalogoFontes::Lista &lista)
{
    // Federal lists carry no state scope in their label.
    if (lista.escopo == QLatin1String("FEDERAL"))
        return lista.tabela + QLatin1Char(' ') + QString::number(lista.ano);
    return lista.tabela + QLatin1Char(' ') + lista.escopo + QLatin1Char(' ') + QString::number(lista.ano);
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame

QString TVerificacoesCadastro::PastaListasOficiais() const
{
    // An explicit FPastaListas wins. Otherwise the TD path is used, falling back to a relative
    // TABDEF folder when looking it up raises.
    if (!FPastaListas.isEmpty())
        return FPastaListas;
    QString tabdef;
    try {
        tabdef = RETORNA_CAMINHO(QStringLiteral("TD"));
    } catch (const Exception &) {
        tabdef = QStringLiteral("TABDEF") + os::pathSeparator();
    }
    return tabdef + QStringLiteral("FONTES_OFICIAIS") + os::pathSeparator();
}

void TVerificacoesCadastro::IniciaAtualizacao()
{
    // The flag lets ATUALIZA_FONTE_STN, when called inside a run, leave the report to this run
    // instead of opening its own.
    FAtualizando = true;
    // A clean run must not report the failure of an earlier one.
    VErros.clear();
    FListasIncompletas.clear();
    FListasRecusadas.clear();
}

void TVerificacoesCadastro::TerminaAtualizacao()
{
    FAtualizando = false;
    // With nothing gathered no dialog is shown; otherwise one dialog lists every refusal and
    // incomplete list of the run, and both lists are cleared.
    if (FListasIncompletas.isEmpty() && FListasRecusadas.isEmpty())
        return;
    QStringList partes = FListasRecusadas;
    if (!FListasIncompletas.isEmpty()) {
        // Wording is singular or plural by count, and the folder named is the one ListaCompleta
        // read from.
        partes.append(QStringLiteral("Lista oficial incompleta, etapa não gravada: ")
                      + FListasIncompletas.join(QStringLiteral("; ")) + QStringLiteral(". ")
                      + (FListasIncompletas.size() == 1 ? QStringLiteral("Instale a lista completa em ")
                                                        : QStringLiteral("Instale as listas completas em "))
                      + PastaListasOficiais() + QLatin1Char('.'));
    }
    FListasIncompletas.clear();
    FListasRecusadas.clear();
    MENSAGEM_OK(partes.join(CR), mtError);
}

// Runs the federal catalogue, then each state's loader in a fixed order, inside one run frame. The
// first Exception or std::exception stops the remaining loaders and is shown as one error, yet
// TerminaAtualizacao still reports the lists gathered so far.
void TVerificacoesCadastro::ATUALIZA_FONTES()
{
    IniciaAtualizacao();
    try {
        AtualizaFonteSTN();
        // FechaAux runs whether this group succeeds or throws, before the later states reuse
        // CDSAUX.
        try {
            AtualizaCE();
            AtualizaRN();
            AtualizaRR();
            AtualizaPB();
            AtualizaPI();
            AtualizaTO();
            AtualizaSE();
            AtualizaBA();
            AtualizaAL();
        } catch (...) {
            FechaAux();
            throw;
        }
        FechaAux();
        AtualizaSP();
        AtualizaPA();
        AtualizaPE();
        AtualizaMG();
        AtualizaRO();
        AtualizaRS();
        AtualizaGO();
        AtualizaMA();
        AtualizaMT();
        AtualizaMS();
    } catch (const Exception &e) {
        VErros = QStringLiteral("Atualizando Fontes ") + CR + QStringLiteral("Erro: ") + e.Message();
        MENSAGEM_OK(VErros, mtError);
    } catch (const std::exception &e) {
        VErros = QStringLiteral("Atualizando Fontes ") + CR + QStringLiteral("Erro: ") + QString::fromUtf8(e.what());
        MENSAGEM_OK(VErros, mtError);
    }
    TerminaAtualizacao();
}

// Nenhuma lets exceptions reach the caller. The other forms store an Exception's message in VErros
// and show it instead of rethrowing, and form A adds Mexer and a separator before the error.
// Exceptions of other types pass through in every form.
void TVerificacoesCadastro::ExecutaBloco(TFormaErroBloco forma, const QString &mensagem,
                                         const std::function<void()> &bloco)
{
    if (forma == TFormaErroBloco::Nenhuma) {
        bloco();
        return;
    }
    try {
        bloco();
    } catch (const Exception &e) {
        if (forma == TFormaErroBloco::A)
            VErros = mensagem + Mexer + QStringLiteral("! ") + CR + CR + QStringLiteral("ERRO:") + e.Message();
        else
            VErros = mensagem + e.Message();
        MENSAGEM_OK(VErros, mtError);
    }
}

// ---------------------------------------------------------------------------
// Steps and probes

void TVerificacoesCadastro::AbreAux(const QString &comando, const QString &indice)
{
    // The index is cleared before reopening, so an index from the earlier command never applies to
    // the new one; it is set only once the new data are open.
    CDSAUX->Close();
    CDSAUX->setIndexFieldNames(QString());
    CDSAUX->CommandText = comando;
    CDSAUX->Open();
    if (!indice.isEmpty())
        CDSAUX->setIndexFieldNames(indice);
}

// CDSAUX is closed whether the steps return or throw, and the exception is rethrown unchanged.
void TVerificacoesCadastro::Etapa(const std::function<void()> &passos)
{
    try {
        passos();
    } catch (...) {
        FechaAux();
        throw;
    }
    FechaAux();
}

void TVerificacoesCadastro::FechaAux()
{
    CDSAUX->Close();
    CDSAUX->setIndexFieldNames(QString());
}

// Loads only when the probe returns no row, because a row means the step already ran. GravaEtapa's
// result is dropped, so problems surface through FListasIncompletas and VErros.
void TVerificacoesCadastro::EtapaSeFaltar(const QString &sonda, const QString &indiceSonda,
                                          const QList<TUnidadeCarga> &unidades, const QString &marca)
{
    Etapa([&] {
        AbreAux(sonda, indiceSonda);
        if (!CDSAUX->IsEmpty())
            return;
        GravaEtapa(unidades, marca);
    });
}

bool TVerificacoesCadastro::AbreQrx(const QString &comando)
{
    Qrx->Close();
    Qrx->SQL.setText(comando);
    Qrx->Open();
    return !Qrx->IsEmpty();
}

// Visits rows from first to end and leaves Qrx at its end; a callback that moves the cursor
// changes which rows are visited.
void TVerificacoesCadastro::PercorreQrx(const std::function<void(TDataSet &)> &linha)
{
    for (Qrx->First(); !Qrx->Eof(); Qrx->Next())
        linha(*Qrx);
}

bool TVerificacoesCadastro::SondaLinha(const QString &comando)
{
    AbreAux(comando);
    return !CDSAUX->IsEmpty();
}

// Rebinds Qrx to Conexao and reads the first field of the first row, so the command must return a
// row, as a COUNT does; Qrx is closed again afterwards.
int TVerificacoesCadastro::SondaContagem(const QString &comando)
{
    Qrx->Close();
    Qrx->setSQLConnection(Conexao.get());
    Qrx->SQL.setText(comando);
    Qrx->Open();
    const int n = Qrx->Fields[0]->AsInteger();
    Qrx->Close();
    return n;
}

// Loads the named list from the official folder and records each refusal text once per run. A list
// that is not complete is recorded with its row counts against the manifest, for example
// "FONTE_STN 2023 (120 de 150 linhas)", and yields nullopt.
std::optional<CatalogoFontes::Lista> TVerificacoesCadastro::ListaCompleta(const QString &nome)
{
    QString recusa;
    CatalogoFontes::Lista lista = CatalogoFontes::carrega(nome, PastaListasOficiais(), &recusa);
    if (!recusa.isEmpty() && !FListasRecusadas.contains(recusa))
        FListasRecusadas.append(recusa);
    if (lista.completa())
        return lista;
    const CatalogoFontes::Manifesto m = CatalogoFontes::manifesto(nome);
    const QString unidade =
        QStringLiteral("%1 (%2 de %3 linhas)").arg(rotulo(lista)).arg(lista.completas()).arg(m.chamadas);
    if (!FListasIncompletas.contains(unidade))
        FListasIncompletas.append(unidade);
    return std::nullopt;
}

bool TVerificacoesCadastro::GravaLista(const CatalogoFontes::Lista &lista, const QString &marca)
{
    // The marking row tells later runs that the catalogue is in place, so it
    // goes in only after every other row did: an interrupted load runs again.
    bool limpo = true;
    // The first pass writes every row but the marker, or all rows when there is no marker.
    // GravaLinha is placed first in the && so it runs for every row even after a failure.
    for (const CatalogoFontes::Linha &l : lista.linhas)
        if (marca.isEmpty() || lista.codigo(l) != marca)
            limpo = GravaLinha(lista, l) && limpo;
    // A failed row holds the marker back, so a later run still finds the catalogue missing and
    // loads again.
    if (!limpo || marca.isEmpty())
        return limpo;
    for (const CatalogoFontes::Linha &l : lista.linhas)
        if (lista.codigo(l) == marca)
            limpo = GravaLinha(lista, l) && limpo;
    return limpo;
}

// Writes several lists in order, each into the data set its unit opens, and holds back the marker
// row wherever it appears, writing it last after reopening its unit's data set. An incomplete list
// is skipped, yet it keeps the marker out.
bool TVerificacoesCadastro::GravaEtapa(const QList<TUnidadeCarga> &unidades, const QString &marca)
{
    bool limpo = true;
    const TUnidadeCarga *unidadeMarca = nullptr;
    std::optional<CatalogoFontes::Lista> listaMarca;
    for (const TUnidadeCarga &u : unidades) {
        const std::optional<CatalogoFontes::Lista> lista = ListaCompleta(u.lista);
        if (!lista) {
            limpo = false;
            continue;
        }
        // The group writer runs its own queries: its unit opens nothing.
        if (!u.comando.isEmpty())
            AbreAux(u.comando, u.indice);
        for (const CatalogoFontes::Linha &l : lista->linhas) {
            // If the marker turns up in more than one list, the last such list is the one whose
            // marker rows get written.
            if (!marca.isEmpty() && lista->codigo(l) == marca) {
                unidadeMarca = &u;
                listaMarca = lista;
                continue;
            }
            limpo = GravaLinha(*lista, l) && limpo;
        }
        if (!u.comando.isEmpty())
            FechaAux();
    }
    // A requested marker that never appears makes the step report false even when every row went
    // in.
    if (!limpo || !unidadeMarca)
        return limpo && marca.isEmpty();
    if (!unidadeMarca->comando.isEmpty())
        AbreAux(unidadeMarca->comando, unidadeMarca->indice);
    for (const CatalogoFontes::Linha &l : listaMarca->linhas)
        if (listaMarca->codigo(l) == marca)
            limpo = GravaLinha(*listaMarca, l) && limpo;
    if (!unidadeMarca->comando.isEmpty())
        FechaAux();
    return limpo;
}

// Dispatches on the target table and passes values by position, so a row must carry as many values
// as its writer takes; an unknown table counts as a failed row.
bool TVerificacoesCadastro::GravaLinha(const CatalogoFontes::Lista &lista, const CatalogoFontes::Linha &linha)
{
    const QStringList &v = linha.valores;
    const QString &t = lista.tabela;
    if (t == QLatin1String("FONTE_STN"))
        return GravaFonteSTN(v[0], v[1], v[2]);
    if (t == QLatin1String("FONINDUSO"))
        return GravaFonIduso(v[0], v[1]);
    if (t == QLatin1String("FONGRUPO"))
        return GravaFonGrupo(v[0], v[1], v[2]);
    if (t == QLatin1String("FONCODIGO"))
        return GravaFonCodigo(v[0], v[1], v[2], v[3]);
    if (t == QLatin1String("FONRO"))
        return GravaFonRo(v[0], v[1]);
    if (t == QLatin1String("VINCODIGO"))
        return GravaVinCodigo(v[0], v[1], v[2]);
    if (t == QLatin1String("VINGRUPO"))
        return GravaVinGrupo(v[0], v[1], v[2], v[3], v[4]);
    return false;
}

// ---------------------------------------------------------------------------
// Row writers

bool TVerificacoesCadastro::AplicaRegistro()
{
    // Applies the pending changes with no error limit. The temporary handler keeps the last error
    // text and skips the row, and the previous handler is restored on both the normal and the
    // exception path.
    QString mensagem;
    TReconcileErrorEvent anterior = CDSAUX->OnReconcileError;
    CDSAUX->OnReconcileError = [&mensagem](TClientDataSet &, EReconcileError &e, TUpdateKind, TReconcileAction &acao) {
        mensagem = e.Message();
        acao = raSkip;
    };
    int erros = 0;
    try {
        erros = CDSAUX->ApplyUpdates(-1);
    } catch (...) {
        CDSAUX->OnReconcileError = anterior;
        throw;
    }
    CDSAUX->OnReconcileError = anterior;
    if (erros > 0) {
        // The refused row leaves the data set, and the refusal is recorded.
        CDSAUX->CancelUpdates();
        VErros = QStringLiteral("Erro :") + mensagem;
        return false;
    }
    return true;
}

bool TVerificacoesCadastro::GravaLinhaAux(const std::function<void()> &posiciona,
                                          const std::function<void()> &preenche)
{
    // Position, fill, post and apply one row. An Exception or std::exception becomes VErros and
    // false instead of propagating, so one bad row does not stop its list.
    try {
        posiciona();
        preenche();
        CDSAUX->Post();
        return AplicaRegistro();
    } catch (const Exception &e) {
        VErros = QStringLiteral("Erro :") + e.Message();
    } catch (const std::exception &e) {
        VErros = QStringLiteral("Erro :") + QString::fromUtf8(e.what());
    }
    // A row left half-written would meet the next lookup.
    try {
        // Cancel only applies to an open data set, and a failure to cancel is ignored so that
        // VErros keeps the first error.
        if (CDSAUX->Active())
            CDSAUX->Cancel();
    } catch (const Exception &) {
    }
    return false;
}

bool TVerificacoesCadastro::GravaRegistro(const QString &campos, const QVariant &chave, const QString &campoPk,
                                          const std::function<void()> &preenche)
{
    // Edits the row found by campos and chave in the already open CDSAUX, or appends one; campos
    // may name several fields with a matching list as chave.
    return GravaLinhaAux(
        [&] {
            if (CDSAUX->Locate(campos, chave, 0)) {
                CDSAUX->Edit();
            } else {
                CDSAUX->Append();
                // A new row gets a temporary negative key only when a key field is named.
                if (!campoPk.isEmpty())
                    CDSAUX->FieldByName(campoPk)->setAsLargeInt(chaveTemporaria());
            }
        },
        preenche);
}

bool TVerificacoesCadastro::GravaFonIduso(const QString &FONINDUSO, const QString &DESCRICAO)
{
    return GravaRegistro(QStringLiteral("FONINDUSO"), FONINDUSO, QStringLiteral("pk_FONINDUSO"), [&] {
        CDSAUX->FieldByName(QStringLiteral("FONINDUSO"))->setAsString(FONINDUSO);
        CDSAUX->FieldByName(QStringLiteral("DESCRICAO"))->setAsString(DESCRICAO);
    });
}

bool TVerificacoesCadastro::GravaFonGrupo(const QString &FONGRUPO, const QString &FONTIPO,
                                          const QString &FONGRUPODESC)
{
    return GravaRegistro(QStringLiteral("FONGRUPO"), FONGRUPO, QStringLiteral("pk_FONGRUPO"), [&] {
        CDSAUX->FieldByName(QStringLiteral("FONGRUPO"))->setAsString(FONGRUPO);
        CDSAUX->FieldByName(QStringLiteral("FONGRUPODESC"))->setAsString(FONGRUPODESC);
        // A blank type is stored as NULL rather than as empty text.
        if (FONTIPO.trimmed().isEmpty())
            CDSAUX->FieldByName(QStringLiteral("FONTIPO"))->Clear();
        else
            CDSAUX->FieldByName(QStringLiteral("FONTIPO"))->setAsString(FONTIPO);
    });
}

bool TVerificacoesCadastro::GravaFonCodigo(const QString &FONCODIGO, const QString &TIPO,
                                           const QString &FONCODIGODESC, const QString &VINCULADO)
{
    return GravaRegistro(QStringLiteral("FONCODIGO"), FONCODIGO, QStringLiteral("pk_FONCODIGO"), [&] {
        CDSAUX->FieldByName(QStringLiteral("FONCODIGO"))->setAsString(FONCODIGO);
        CDSAUX->FieldByName(QStringLiteral("TIPO"))->setAsString(TIPO);
        CDSAUX->FieldByName(QStringLiteral("FONCODIGODESC"))->setAsString(FONCODIGODESC);
        CDSAUX->FieldByName(QStringLiteral("VINCULADO"))->setAsString(VINCULADO);
    });
}

bool TVerificacoesCadastro::GravaFonRo(const QString &FONRO, const QString &DESCRICAO)
{
    try {
        // FONRO is keyed by its number, so "0012" and "12" reach the same row.
        const qint64 codigo = inteiro64(FONRO);
        return GravaRegistro(QStringLiteral("FONRO"), codigo, QStringLiteral("pk_FONRO"), [&] {
            CDSAUX->FieldByName(QStringLiteral("FONRO"))->setAsLargeInt(codigo);
            CDSAUX->FieldByName(QStringLiteral("DESCRICAO"))->setAsString(DESCRICAO);
        });
    } catch (const Exception &e) {
        VErros = QStringLiteral("Erro :") + e.Message();
        return false;
    }
}

bool TVerificacoesCadastro::GravaVinCodigo(const QString &VINGRUPO, const QString &VINCODIGO,
                                           const QString &VINCODIGONOME)
{
    // The key of a new row comes from the data set's new-record default.
    return GravaRegistro(QStringLiteral("VINGRUPO;VINCODIGO"), QVariantList{VINGRUPO, VINCODIGO}, QString(), [&] {
        // Key fields are written only on a new row; a row found by them keeps its key as it is.
        if (CDSAUX->State() == dsInsert) {
            CDSAUX->FieldByName(QStringLiteral("VINGRUPO"))->setAsString(VINGRUPO);
            CDSAUX->FieldByName(QStringLiteral("VINCODIGO"))->setAsString(VINCODIGO);
        }
        CDSAUX->FieldByName(QStringLiteral("VINCODIGONOME"))->setAsString(VINCODIGONOME);
    });
}

bool TVerificacoesCadastro::GravaVinGrupo(const QString &VINGRUPO, const QString &VINGRUPONOME,
                                          const QString &VINCODIGONOME, const QString &VINCODIGO,
                                          const QString &DETALHAMENTO)
{
    // Each part reads its row from the database and writes it at once.
    auto parte = [this](const QString &comando, const QString &campoPk, const std::function<void()> &preenche) {
        return GravaLinhaAux(
            [&] {
                AbreAux(comando);
                // An empty result gets a new row with a temporary key; otherwise only the first
                // returned row is edited.
                if (CDSAUX->IsEmpty()) {
                    CDSAUX->Append();
                    CDSAUX->FieldByName(campoPk)->setAsLargeInt(chaveTemporaria());
                } else {
                    CDSAUX->First();
                    CDSAUX->Edit();
                }
            },
            preenche);
    };

    bool limpo = true;
    QString G;
    try {
        // "5" becomes "005". A failure leaves G empty, the retry below fails the same way, and the
        // method returns false without writing the code row.
        G = tresDigitos(VINGRUPO);
    } catch (const Exception &e) {
        VErros = QStringLiteral("Erro :") + e.Message();
        limpo = false;
    }
    if (limpo)
        limpo = parte(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO= '") + G + QLatin1Char('\'')
                          + FiltraDB(QString(), QStringLiteral("AND")),
                      QStringLiteral("pk_VINGRUPO"), [&] {
                          CDSAUX->FieldByName(QStringLiteral("VINGRUPO"))->setAsString(G);
                          CDSAUX->FieldByName(QStringLiteral("VINGRUPONOME"))->setAsString(VINGRUPONOME);
                      });

    QString C;
    try {
        if (G.isEmpty())
            G = tresDigitos(VINGRUPO);
        if (!VINCODIGO.trimmed().isEmpty())
            C = tresDigitos(VINCODIGO);
    } catch (const Exception &e) {
        VErros = QStringLiteral("Erro :") + e.Message();
        return false;
    }
    // A blank code becomes "000". A blank code name falls back to the group name, and a blank
    // detail falls back to the resulting name.
    const QString codigo = C.isEmpty() ? QStringLiteral("000") : C;
    const QString nome = VINCODIGONOME.trimmed().isEmpty() ? VINGRUPONOME : VINCODIGONOME;
    const QString detalhe = DETALHAMENTO.trimmed().isEmpty() ? nome : DETALHAMENTO;
    const bool codigoLimpo =
        parte(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO='") + G + QStringLiteral("' AND VINCODIGO='")
                  + codigo + QStringLiteral("' ") + FiltraDB(QString(), QStringLiteral("AND")),
              QStringLiteral("pk_VINCODIGO"), [&] {
                  CDSAUX->FieldByName(QStringLiteral("VINGRUPO"))->setAsString(G);
                  CDSAUX->FieldByName(QStringLiteral("VINCODIGO"))->setAsString(codigo);
                  CDSAUX->FieldByName(QStringLiteral("VINCODIGONOME"))->setAsString(nome);
                  CDSAUX->FieldByName(QStringLiteral("DETALHAMENTO"))->setAsString(detalhe);
                  CDSAUX->FieldByName(QStringLiteral("PADRAO"))->setAsString(QStringLiteral("S"));
              });
    // True only when both the group row and the code row were written.
    return limpo && codigoLimpo;
}

// Keyed by the dotted code text as the list gives it, such as "9.715".
bool TVerificacoesCadastro::GravaFonteSTN(const QString &codigo, const QString &nome, const QString &funcao)
{
    return GravaRegistro(QStringLiteral("FONTE_STN"), codigo, QStringLiteral("pk_FONTE_STN"), [&] {
        CDSAUX->FieldByName(QStringLiteral("FONTE_STN"))->setAsString(codigo);
        CDSAUX->FieldByName(QStringLiteral("NOME"))->setAsString(nome);
        // An empty purpose text leaves the stored one alone.
        if (!funcao.trimmed().isEmpty())
            CDSAUX->FieldByName(QStringLiteral("FUNCAO"))->setAsString(funcao);
    });
}

// ---------------------------------------------------------------------------
// Federal (STN) catalogue

void TVerificacoesCadastro::ATUALIZA_FONTE_STN()
{
    // When called alone it opens and closes its own run, so incomplete lists still get reported;
    // inside ATUALIZA_FONTES the outer run reports them. An exception clears the run flag without
    // any report.
    const bool sozinho = !FAtualizando;
    if (sozinho)
        IniciaAtualizacao();
    try {
        AtualizaFonteSTN();
    } catch (...) {
        FAtualizando = false;
        throw;
    }
    if (sozinho)
        TerminaAtualizacao();
}

// Probes whether the year's catalogue is missing, loads the complete list, adjusts old rows, then
// writes every row into the table. Years before 2019 are left alone, and 2024 on share the 2024
// list and marker.
void TVerificacoesCadastro::AtualizaFonteSTN()
{
    // Matches codes without a tenth character, that is short "d.sss" rows lacking the ".dddd"
    // part.
    static const QString kCurtos =
        QStringLiteral("select * from fonte_stn where substring(fonte_stn from 10 for 1) = ''");
    // Appends ".0000" to those rows, so "1.214" becomes "1.214.0000".
    static const QString kNormaliza = QStringLiteral(
        "UPDATE FONTE_STN SET FONTE_STN = FONTE_STN||'.0000' where substring(fonte_stn from 10 for 1) = ''");

    QAUX->Close();
    const int ano = Ano();
    if (ano < 2019)
        return;
    const int ramo = ano >= 2024 ? 2024 : ano;

    try {
        bool atualiza = false;
        QString marca;
        switch (ramo) {
        case 2019:
            // The old code 1.941.0000 marks a table still to be brought up
            // to this year; the load deletes it.
            atualiza = SondaLinha(kCurtos)
                || SondaLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'"));
            break;
        // From 2020 the marker is the code the load writes last, so its absence means the load
        // never finished.
        case 2020:
            marca = QStringLiteral("1.214.2100");
            atualiza = SondaLinha(kCurtos)
                || !SondaLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.214.2100'"));
            break;
        case 2021:
            marca = QStringLiteral("1.129.0040");
            atualiza = SondaLinha(kCurtos)
                || !SondaLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.129.0040'"));
            break;
        case 2022:
            marca = QStringLiteral("9.715");
            atualiza = !SondaLinha(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '9.715'"));
            break;
        case 2023:
            marca = QStringLiteral("9.605");
            atualiza = !SondaLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '9.605' "));
            break;
        default:
            marca = QStringLiteral("9.720");
            atualiza = !SondaLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '9.720' "));
            break;
        }
        // The probes leave CDSAUX open, so it is closed before the list is read.
        FechaAux();
        if (!atualiza)
            return;

        // Nothing is changed or deleted unless the whole catalogue can follow.
        const std::optional<CatalogoFontes::Lista> lista =
            ListaCompleta(QStringLiteral("FEDERAL_%1_FONTE_STN").arg(ramo));
        // The incomplete list is already recorded for the end report, and the table stays as it
        // is.
        if (!lista)
            return;

        // Up to 2021 the short codes are padded first, so that the list's "d.sss.dddd" rows locate
        // them rather than being appended beside them.
        if (ramo <= 2021) {
            if (SondaLinha(kCurtos))
                Conexao->ExecuteDirect(kNormaliza);
            FechaAux();
            if (ramo == 2019)
                Conexao->ExecuteDirect(QStringLiteral("DELETE FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'"));
        } else if (ramo >= 2023) {
            Qrx->Close();
            Qrx->setSQLConnection(Conexao.get());
            Qrx->SQL.setText(InstrucaoFontesSTNSemUso());
            Qrx->ExecSQL();
            Qrx->Close();
        }

        // Opens the whole table so GravaFonteSTN can locate or append each code in it.
        AbreAux(QStringLiteral("SELECT * FROM FONTE_STN"), QStringLiteral("FONTE_STN"));
        // From 2020 a failed row keeps the marker out, so the next run finds it missing and loads
        // again.
        GravaLista(*lista, marca);
        FechaAux();
    } catch (...) {
        FechaAux();
        throw;
    }
}
