// The in-process manager's work after invoicing: the shared Supplier Pay,
// card, trip and traceability steps around its NF-e send and resolve, the
// purchaser's key check before a load list is sent, the boletos, the
// carriers' e-mails with each selected invoice's files and the expedition
// files of a load list.
#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivosExpedicao.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_EmailEntidade.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

// An order of the load list that is neither cancelled nor returned, whose
// category asks for the purchaser's sale-invoice key, while that key is
// missing or the shipment on the purchaser's behalf is still open.
const char16_t SqlRomaneioPendenteChaveAdquirente[] =
    u"SELECT COUNT(1) PENDENTES\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  JOIN KORDA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    u"  JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
    u"  LEFT JOIN KORDA_VEN.NOTA_VENDA_ADQUIRENTE A ON A.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    u" WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    u"   AND NVL(P.SITUACAO, ' ') NOT IN ('C', 'R')\n"
    u"   AND NVL(C.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN, 0) = 1\n"
    u"   AND (A.CHAVE_ACESSO_NOTA_VENDA IS NULL OR R.DATA_FECHAMENTO_REMESSA IS NULL)";

// The NF-e's stored XML (the selection does not carry it).
QByteArray xmlNFe(db::Database* banco, double id)
{
    db::Query q(banco);
    q.SQL.SetText(QStringLiteral(
        "SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
    q.Open();
    return q.IsEmpty() ? QByteArray() : q.Fields(0).AsString().toUtf8();
}

// The load lists of the selected invoices (key list 1).
const char16_t SqlRomaneiosSelecao[] =
    u"SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u" WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    u"   AND NS.SEQUENCIAL_ROMANEIO IS NOT NULL\n"
    u" ORDER BY NS.SEQUENCIAL_ROMANEIO";

bool gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Excecao(QStringLiteral("Não foi possível ler o arquivo ") + caminho);
    return f.readAll();
}

} // namespace

void TF_eDoc_Nativo::ligaPosFaturamento()
{
    // The entry's return is invoiced like any other invoice here.
    boletosFaturamento().tratarDevolucaoEntrada = false;
    recusaDesfazerFaturamento = [this](db::Query& romaneio) { recusaRemessaAdquirenteFechada(romaneio); };
    exportarDanfeTransportadora = [this](const QString& xml, const QString& arquivoPdf) {
        // The component writes the DANFE under its key in the temporary folder.
        const QString feito = exportarDanfe(QFileInfo(arquivoPdf).completeBaseName(), xml);
        if (feito != arquivoPdf) {
            QFile::remove(arquivoPdf);
            if (!QFile::copy(feito, arquivoPdf))
                throw Excecao(QStringLiteral("Não foi possível gravar o arquivo ") + arquivoPdf);
        }
    };
    // Each of the customer's billing addresses once, beside the parameters
    // of the invoice's company.
    arquivosExpedicao().abreEmails = [](db::Query& Q_email, double idEntidade, double codigoEmpresa) {
        abreEmailsEntidadeNativo(Q_email, idEntidade, codigoEmpresa);
    };
}

bool TF_eDoc_Nativo::romaneioPendenteChaveAdquirente(double sequencialRomaneio)
{
    try {
        db::Query q(nucleo().banco());
        q.SQL.SetText(QString::fromUtf16(SqlRomaneioPendenteChaveAdquirente));
        q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsFloat(sequencialRomaneio);
        q.Open();
        return q.Fields(0).AsInteger() > 0;
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(TraduzMensagemErro(MensagemDe(e)), Qt::red);
        return false;
    }
}

bool TF_eDoc_Nativo::selecaoPendenteChaveAdquirente()
{
    db::Query romaneios(nucleo().banco());
    romaneios.SQL.SetText(QString::fromUtf16(SqlRomaneiosSelecao));
    romaneios.Open();
    for (; !romaneios.Eof(); romaneios.Next()) {
        if (!romaneioPendenteChaveAdquirente(romaneios.Fields(0).AsFloat()))
            continue;
        exibirLog(
            TraduzMensagemErro(QStringLiteral(
                "Não foi possível transmitir a nota. Para faturamentos do tipo Remessa por Conta e Ordem "
                "é necessário informar a Chave de Acesso da Nota de Venda do Adquirente no Fechamento "
                "do Romaneio e Fechar a Remessa.")),
            Qt::red);
        return true;
    }
    return false;
}

void TF_eDoc_Nativo::processarBoletosFaturamento(db::Query& selecao)
{
    boletosFaturamento().processarBoletosFaturamento(selecao);
}

void TF_eDoc_Nativo::gerarBoletosFaturamento(db::Query& selecao, int operacao)
{
    boletosFaturamento().gerarBoletosFaturamento(selecao, operacao);
}

bool TF_eDoc_Nativo::boletosHomologados()
{
    return boletosFaturamento().validarContasBoleto();
}

QString TF_eDoc_Nativo::tipoRemessaBoleto()
{
    return boletosFaturamento().tipoRemessaBoleto();
}

QList<TAnexoEmailTransportadora> TF_eDoc_Nativo::anexosEmailTransportadora(db::Query& selecao,
                                                                           const QStringList& chaves)
{
    QList<TAnexoEmailTransportadora> anexos;
    const QDir temporaria(GetNomeDiretorioTemp());
    for (const QString& chave : chaves) {
        // An invoice of the load list that was not selected is listed only.
        if (chave.isEmpty() || !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), {rtl::Variant(chave)}))
            continue;
        const QByteArray xml =
            xmlNFe(nucleo().banco(), selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
        const QString arquivoXml = temporaria.filePath(chave + QStringLiteral(".xml"));
        if (!gravaArquivo(arquivoXml, xml))
            throw Excecao(QStringLiteral("Não foi possível gravar o arquivo ") + arquivoXml);
        anexos.push_back({chave + QStringLiteral(".xml"), leArquivo(arquivoXml)});
        if (!exportarDanfeTransportadora)
            continue;
        const QString arquivoPdf = temporaria.filePath(chave + QStringLiteral(".pdf"));
        exportarDanfeTransportadora(QString::fromUtf8(xml), arquivoPdf);
        anexos.push_back({chave + QStringLiteral(".pdf"), leArquivo(arquivoPdf)});
    }
    return anexos;
}

void TF_eDoc_Nativo::EnviarEmailTransportadora(db::Query& selecao)
{
    TEmailTransportadora email(nucleo());
    email.anexos = [this, &selecao](const QStringList& chaves) {
        return anexosEmailTransportadora(selecao, chaves);
    };
    email.EnviarEmailTransportadora(selecao);
}

void TF_eDoc_Nativo::integracoesExpedicaoNFe()
{
    EnviarEmailTransportadora(selecionarNFe());
    enviarArquivosExpedicao(selecionarNFe());
}
