// Printing and previewing through the document components: the shared
// print runs of the manager, with the DANFE, DANFC-e and DACTE drawn by the
// components from the stored XML instead of fetched from the service.
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_ImpressaoNFSe.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Abort.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using nativo::campo;

// One stored text of a row found by its id.
QString textoGravado(db::Database* banco, const char16_t* sql, double id)
{
    db::Query q(banco);
    q.SQL.SetText(QString::fromUtf16(sql));
    q.ParamByName(u"ID"_s).SetAsFloat(id);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace

void TF_eDoc_Nativo::ligaImpressaoEmail()
{
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::DFe}) {
        nucleo().defineOperacao(aba, TOperacaoEdoc::Imprime, [this] { imprimeFacade(); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Preview, [this] { previewFacade(); });
    }
    // The received document's "Exporta" stays the shared one: its stored XML only.
    // The CT-e tabs print through the CT-e component (their preview is
    // ligaCTeDocumentos'). The MDF-e tab's are its own.
    for (TAbaEdoc aba : {TAbaEdoc::CTe, TAbaEdoc::Viagem})
        nucleo().defineOperacao(aba, TOperacaoEdoc::Imprime, [this] { imprimeFacade(); });
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio}) {
        nucleo().defineOperacao(aba, TOperacaoEdoc::Email, [this, aba] {
            reenviarEmailFacade();
            if (aba == TAbaEdoc::Romaneio)
                integracoesExpedicaoNFe();
        });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Exporta, [this] { exportarXmlFacade(); });
    }
}

QString TF_eDoc_Nativo::caminhoTemplateDanfe()
{
    if (Caminho_RTM.isEmpty())
        Caminho_RTM = QDir(m_spdNFe->templateFolder()).filePath(u"Danfe/retrato.rtm"_s);
    return Caminho_RTM;
}

QString TF_eDoc_Nativo::xmlGravadoNFe(db::Query& linha) const
{
    // An NFC-e issued at the point of sale keeps its authority's XML on its coupon.
    return textoGravado(m_nucleo->banco(),
                        u"SELECT NVL(N.ARQUIVO_NFE, C.XML_SEFAZ) FROM KORDA_NFE.NOTA_FISCAL N\n"
                        u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
                        u"  LEFT JOIN KORDA_PDV.CUPOM C ON C.ID_CUPOM = NS.ID_CUPOM\n"
                        u" WHERE N.ID_NOTA_FISCAL = :ID",
                        linha.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat());
}

QString TF_eDoc_Nativo::xmlGravadoCTe(db::Query& linha) const
{
    return textoGravado(m_nucleo->banco(), u"SELECT ARQUIVO_CTE FROM KORDA_FIS.CTE WHERE ID_CTE = :ID",
                        linha.FieldByName(u"ID_CTE"_s).AsFloat());
}

QString TF_eDoc_Nativo::exportarDanfe(const QString& chave, const QString& xml)
{
    // The key names the file: a stored value never picks the path.
    if (!envio_nfe::chaveValida(chave))
        throw Excecao(u"Chave de acesso inválida: "_s + chave);
    const QString arquivo = GetNomeDiretorioTemp() + u'/' + chave + u".pdf"_s;
    if (FIs_NFCe && m_spdNFCe)
        m_spdNFCe->exportDocument(xml, {}, arquivo, 1, m_spdNFCe->defaultTemplate());
    else
        m_spdNFe->exportDocument(xml, {}, arquivo, 1, caminhoTemplateDanfe());
    return arquivo;
}

void TF_eDoc_Nativo::imprimeFacade()
{
    if (tratarDocumentoDestinado(u"Imprimir"_s))
        return;
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    nucleo().habilitarBotoes(false);

    if (modoCTe()) {
        // A refusal of the component reaches the error dialog.
        ImprimeSelecaoEdoc(
            selecionarCTe(),
            [](db::Query& q) {
                return CTeImprimivelServico(campo(q, u"SITUACAO"),
                                            q.FieldByName(u"FORMA_EMISSAO"_s).AsInteger(), false);
            },
            u"NUMERO_DOCUMENTO"_s,
            [this](db::Query& q) {
                m_spdCTe->printDocument(xmlGravadoCTe(q), FNomeImpressora, m_spdCTe->defaultTemplate());
            });
        return;
    }

    TPoliticaImpressaoNFe politica;
    TDownloadPdfEdoc download(nucleo());
    // On the NFS-e tab the documents are the ticked NFS-e, rendered by the service.
    const bool nfse = nucleo().abaVisivel(TAbaEdoc::NFSe);
    if (nfse) {
        PoliticaImpressaoNFSe(nucleo(), download, politica);
    } else {
        politica.imprimir = [this](db::Query& q) {
            const QString xml = xmlGravadoNFe(q);
            if (FIs_NFCe && m_spdNFCe)
                m_spdNFCe->printDocument(xml, FNomeImpressora, m_spdNFCe->defaultTemplate());
            else
                m_spdNFe->printDocument(xml, FNomeImpressora, m_spdNFe->defaultTemplate());
            return true;
        };
        politica.pdf = [this](db::Query& q) {
            return exportarDanfe(campo(q, u"CHAVE_ACESSO"), xmlGravadoNFe(q));
        };
    }
    // The merged file goes to the default printer.
    politica.saidaPdf = [](const QStringList& arquivos) {
        os::shell().print(MesclaPdfsEdoc(arquivos, u"Danfe"_s));
    };
    ImprimeNFeSelecionadas(
        nucleo(), [this, nfse]() -> db::Query& { return nfse ? selecionarNFSe() : selecionarNFe(); },
        politica);
}

void TF_eDoc_Nativo::previewFacade()
{
    if (tratarDocumentoDestinado(u"Visualizar"_s))
        return;
    try {
        if (modoNFSe())
            visualizarNFSe();
        else
            visualizarNFe();
    } catch (const rtl::AbortException&) {
    } catch (const std::exception& e) {
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

void TF_eDoc_Nativo::visualizarNFe()
{
    TPoliticaImpressaoNFe politica;
    politica.pdf = [this](db::Query& q) {
        const QString chave = campo(q, u"CHAVE_ACESSO");
        QString xml = xmlGravadoNFe(q);
        // A note sent before its XML was stored takes it from the component's folder.
        if (xml.isEmpty()) {
            const QString lido = lerXmlNFe(chave);
            if (!lido.isEmpty()) {
                gravarXMLNFe(nucleo().banco(), q.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat(), lido);
                xml = lido;
            }
        }
        return exportarDanfe(chave, xml);
    };
    VisualizaNFeSelecionadas(
        nucleo(), [this]() -> db::Query& { return selecionarNFe(); }, politica, this);
}
