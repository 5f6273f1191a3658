/*
 * Gives the in-process manager its coupon (NFC-e) operations, mostly by passing each call on to
 * the object behind operacoesPDV() or to free functions that take a database handle. Two handles
 * are in play: the coupon's model, company, TX2, till closing, authority XML and server dates go
 * through the POS connection, while its category, the category's intermediary and its cancellation
 * go through the core's database. definirConexaoPDV sets the POS connection and this manager's
 * policy, so it belongs before the other calls. setarParametrosEDocNFCe then loads the parameters
 * and records whether a binding was found.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo.h"

#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "platform/db/Query.h"

namespace {

// How this manager's coupon work differs from the web-API manager's.
TeDocNFCe::TPoliticaPDV politicaPDVNativo()
{
    // Starts from the type's defaults, so a policy flag not named here keeps its default.
    TeDocNFCe::TPoliticaPDV p;
    p.previewPelaNFCe = true;
    p.resolveSoNaFita = true;
    p.avisaXMLSemChave = true;
    p.standBySoNFCe = true;
    return p;
}

} // namespace

void TF_eDoc_Nativo::definirConexaoPDV(db::Database* conexao)
{
    TF_eDoc::definirConexaoPDV(conexao);
    // Assigned after the base call has taken the connection, and again on each later change of
    // connection.
    operacoesPDV().politica = politicaPDVNativo();
}

void TF_eDoc_Nativo::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                             TOrigemEnvio_Log Origem_Envio_log)
{
    TeDocNFCe& pdv = operacoesPDV();
    // The loading must come first, because the test below looks at its result: for tcDBE in the
    // POS parameter query, for another connection type in the core's.
    pdv.setarParametrosEDocNFCe(empresa, tipoConexao, Sequencial_PDV, Origem_Envio_log);
    // Without a parameter row the earlier binding stays, whichever it was.
    db::Query& lido =
        tipoConexao == TTipoConexao::tcDBE ? pdv.Q_Parametros_NFCe_DBE() : nucleo().Q_Parametros();
    if (!lido.IsEmpty())
        m_vinculoPDV = true;
}

void TF_eDoc_Nativo::RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom)
{
    operacoesPDV().RegistrarLogNFCe(Ocorrencia, mmFita, idCupom);
}

QString TF_eDoc_Nativo::numeracaoAutomaticaManager(const QString& tipoDocumento)
{
    // Filled by reference in the call below; it stays empty when nothing is written to it.
    QString valor;
    buscarNumeroAutomaticoManager(nucleo().transporte(), tipoDocumento, valor);
    return valor;
}

void TF_eDoc_Nativo::montarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita)
{
    operacoesPDV().gerarTX2NFCe(nfce, mmFita);
}

void TF_eDoc_Nativo::montarItensTX2NFCe(QStringList& lista, QTextEdit* mmFita, double id_cupom)
{
    operacoesPDV().gerarItensTX2NFCe(lista, mmFita, id_cupom);
}

void TF_eDoc_Nativo::montarPagamentosTX2NFCe(QStringList& lista, double id_cupom)
{
    operacoesPDV().gerarPagamentosTX2NFCe(lista, id_cupom);
}

void TF_eDoc_Nativo::montarEmailTX2NFCe(QStringList& lista, QTextEdit* mmFita, bool nfe, double id_cupom)
{
    operacoesPDV().gerarEmailTX2NFCe(lista, mmFita, nfe ? TTipoEnvioNFCe::TeNFE : TTipoEnvioNFCe::teNFCE,
                                     id_cupom);
}

void TF_eDoc_Nativo::gravarTX2Cupom(const TNFCe& nfce)
{
    ::gravarTX2Cupom(operacoesPDV().conexaoPDV(), nfce);
}

QString TF_eDoc_Nativo::buscarModeloCupom(double id_cupom)
{
    return modeloDocumentoNFCe(operacoesPDV().conexaoPDV(), id_cupom);
}

double TF_eDoc_Nativo::buscarEmpresaCupom(double id_cupom)
{
    return empresaCupom(operacoesPDV().conexaoPDV(), id_cupom);
}

double TF_eDoc_Nativo::buscarCategoriaCupom(double id_cupom)
{
    // Read through the core's database, unlike the model and the company of the same coupon, which
    // use the POS connection.
    return categoriaPedidoCupom(nucleo().banco(), id_cupom);
}

QString TF_eDoc_Nativo::buscarCNPJIntermediadorCategoria(double categoria)
{
    return cnpjIntermediadorCategoriaPDV(nucleo().banco(), categoria);
}

void TF_eDoc_Nativo::setarCupomCancelado(const QString& data, const QString& motivo, const QString& usuario,
                                         double id_cupom)
{
    ::setarCupomCancelado(nucleo().banco(), data, motivo, usuario, id_cupom);
}

bool TF_eDoc_Nativo::existeFechamentoCaixa(double id_cupom)
{
    return caixaFechadoCupom(operacoesPDV().conexaoPDV(), id_cupom);
}

void TF_eDoc_Nativo::GravarXMLRetornoSefaz(const QString& xml, const QString& retorno, double id_cupom)
{
    ::GravarXMLRetornoSefaz(operacoesPDV().conexaoPDV(), xml, retorno, id_cupom);
}

QString TF_eDoc_Nativo::extrairXMLRetorno(const QString& retorno)
{
    return limparCDATA(retorno);
}

double TF_eDoc_Nativo::fDataServidor()
{
    // The leading :: is required: plain lookup would stop at this class's member of the same name,
    // which takes no argument, and the call would not compile.
    return ::fDataServidor(operacoesPDV().conexaoPDV());
}

double TF_eDoc_Nativo::ServerDate()
{
    return ::ServerDate(operacoesPDV().conexaoPDV());
}
