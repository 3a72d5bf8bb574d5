#include "siops/ArquivoRelacionamento.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/os/Exceptions.h"

namespace {

const QString kConta = QStringLiteral("CONTA_SIOPS_2016");
const QString kCodigoConta = QStringLiteral("CODIGO");

} // namespace

void ExportaRelacionamento(TClientDataSet &contas, const QString &campoCodigo, const QString &arquivo)
{
    TClientDataSet pacote;
    pacote.AddField(kConta, ftString, 30);
    pacote.AddField(kCodigoConta, ftString, 30);
    pacote.CreateDataSet();

    const TField *codigo = contas.FieldByName(kConta);
    const TField *conta = contas.FieldByName(campoCodigo);
    contas.DisableControls();
    try {
        for (contas.First(); !contas.Eof(); contas.Next()) {
            if (codigo->AsString().isEmpty())
                continue;
            pacote.Append();
            pacote.FieldByName(kConta)->setAsString(codigo->AsString());
            pacote.FieldByName(kCodigoConta)->setAsString(conta->AsString());
            pacote.Post();
        }
        contas.First();
    } catch (...) {
        contas.EnableControls();
        throw;
    }
    contas.EnableControls();
    // The rows are the file's content, not changes waiting to be applied.
    pacote.MergeChangeLog();
    pacote.SaveToFile(arquivo);
}

TResultadoImportacao ImportaRelacionamento(const QString &arquivo, TClientDataSet &contas, bool receita)
{
    TClientDataSet pacote;
    pacote.LoadFromFile(arquivo);
    pacote.Open();
    const TField *conta = pacote.FindField(kConta);
    const TField *codigoConta = pacote.FindField(kCodigoConta);
    if (!conta || !codigoConta)
        throw Exception(QStringLiteral("O arquivo ") + arquivo
                        + QStringLiteral(" não é um arquivo de relacionamento: faltam os campos CONTA_SIOPS_2016 e "
                                         "CODIGO."));

    TResultadoImportacao resultado;
    resultado.Linhas = pacote.RecordCount();
    TField *codigo = contas.FieldByName(kConta);
    TField *chave = contas.FieldByName(receita ? QStringLiteral("CODRE") : QStringLiteral("CATEC"));

    auto defineCodigo = [&](const QString &novo) {
        if (codigo->AsString() == novo)
            return;
        contas.Edit();
        codigo->setAsString(novo);
        contas.Post();
        ++resultado.Alteradas;
    };

    contas.DisableControls();
    try {
        for (pacote.First(); !pacote.Eof(); pacote.Next()) {
            const QString novo = conta->AsString();
            const QString prefixo = codigoConta->AsString();
            // A row without an account code would match every account.
            if (novo.isEmpty() || prefixo.isEmpty())
                continue;
            // The file's text is compared here, never put into a filter.
            for (contas.First(); !contas.Eof(); contas.Next()) {
                if (!chave->AsString().startsWith(prefixo, receita ? Qt::CaseInsensitive : Qt::CaseSensitive))
                    continue;
                if (receita) {
                    defineCodigo(novo);
                    break;
                }
                if (codigo->AsString().isEmpty())
                    defineCodigo(novo);
            }
        }
        contas.First();
    } catch (...) {
        contas.EnableControls();
        throw;
    }
    contas.EnableControls();
    return resultado;
}
