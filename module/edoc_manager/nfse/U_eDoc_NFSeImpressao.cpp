// "Imprime" and "Preview" on the NFS-e tab of the web-API manager: the NF-e
// road (the current NFS-e, printed or fetched as PDF by the service when it
// renders it), with the NFS-e routes and the NFS-e's own conference copy.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/nfse/U_eDoc_ConferenciaNFSe.h"
#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"
#include "module/edoc_manager/nfse/U_eDoc_PreviewNFSe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

namespace {

QString campo(db::Query& q, const char16_t* nome)
{
    return q.FieldByName(QString::fromUtf16(nome)).AsString();
}

} // namespace

void TF_eDoc::imprimeNFSe()
{
    const QString cidade = TEnvioNFSe(*m_nucleo, {}).cidade();
    TDownloadPdfEdoc download(*m_nucleo);
    TPoliticaImpressaoNFe politica;
    politica.preparar = [this] { configurarUnidadeTributadaImpressao(); };
    politica.imprimir = [this, cidade, impressora = impressoraSelecionada()](db::Query& q) {
        const QString numero = campo(q, u"NUMERO_DOCUMENTO");
        const QString resposta = m_nucleo->transporte().get(
            CaminhoImprimeNFSe(cidade, numero, campo(q, u"SERIE"), campo(q, u"CHAVE_ACESSO"), impressora));
        // A refused NFS-e is not printed, whatever the others do.
        if (!m_nucleo->validaExceptionSemRetornarExcecao(resposta))
            return true;
        m_nucleo->exibirLog(u"NFS-e "_s + numero + u": "_s + resposta.trimmed(), Qt::red);
        return false;
    };
    politica.pdf = [cidade, &download](db::Query& q) {
        const QString numero = campo(q, u"NUMERO_DOCUMENTO");
        return download.baixarNFSe(
            CaminhoPdfNFSe(cidade, numero, campo(q, u"SERIE"), campo(q, u"CHAVE_ACESSO")), numero);
    };
    politica.saidaPdf = [&download](const QStringList& arquivos) {
        download.mesclarEAbrir(arquivos, u"Danfe"_s);
    };
    politica.pdfConferenciaTodos = true;
    // A cancelled NFS-e of a company that prints those with a stripe is
    // counted as printed: its own conference copy is what prints.
    politica.imprimirConferencia = [this] {
        TRelatorioNFSe relatorio(m_nucleo->banco());
        if (!relatorio.abre())
            return;
        m_nucleo->habilitarBotoes(false);
        ImprimeDocumentoDireto(relatorio.gera());
    };
    ImprimeNFeSelecionadas(
        *m_nucleo, [this]() -> db::Query& { return selecionarNFe(); }, politica);
}

void TF_eDoc::previewNFSe()
{
    PreviewNFSe(*m_nucleo, selecionarNFe(), this, false);
}
