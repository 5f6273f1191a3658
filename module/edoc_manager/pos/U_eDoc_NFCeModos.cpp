/*
 * Reads and changes the emission mode of the manager service and of the points of sale. Status
 * requests go over HTTP and come back as TStatusNFCe or raw text; the two mode setters send the
 * mode's word and report a failure in a message box instead of throwing. The database methods mark
 * a company's active points of sale and log the change, on the connection chosen by TTipoConexao.
 * Each commits its own block, and the log copies CONTINGENCIA_DATA from the PDV rows, so it
 * records the new date when the update has run first.
 */
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Runs f and hands back its result, whatever its type. A std::exception comes out as Excecao with
// just its message; anything not derived from it passes through untouched.
template <class F> auto comoExcecaoSimples(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

} // namespace

TStatusNFCe TF_eDoc::ValidarStatusNFCe(const QString& retorno)
{
    return lerStatusNFCe(retorno);
}

TStatusNFCe TF_eDoc::ValidarStatusNFeParametros(const QString& retorno)
{
    return lerStatusNFeParametros(retorno);
}

TStatusNFCe TF_eDoc::ConsultarStatusNFCe(QTextEdit* mmFita)
{
    // Fetched outside the wrapper, so an error raised here keeps its own type.
    TeDocNFCe& pdv = operacoesPDV();
    return comoExcecaoSimples([&] {
        pdv.RegistrarLogNFCe(u"Consultando Status do Serviço..."_s, mmFita, 0);
        const QString retorno = m_nucleo->transporte().get(u"/ManagerAPIWeb/nfce/status"_s);
        // Interpreted before it is logged: a reply that makes the reading throw leaves no log
        // line.
        const TStatusNFCe r = ValidarStatusNFCe(retorno);
        pdv.RegistrarLogNFCe(u"   "_s + retorno, mmFita, 0);
        return r;
    });
}

TStatusNFCe TF_eDoc::ConsultarStatusNFe(QTextEdit* mmFita)
{
    TeDocNFCe& pdv = operacoesPDV();
    return comoExcecaoSimples([&] {
        const QString retorno = m_nucleo->transporte().get(u"/ManagerAPIWeb/nfe/status"_s);
        // Keeps its default values when the certificate has expired, since no status is read from
        // the reply then.
        TStatusNFCe r;
        QString vencido;
        // The expired certificate is tested first because validaException would otherwise treat
        // the reply as a plain service error. The check fills vencido with the text to show, and
        // the method then returns normally instead of throwing.
        if (verificarCertificadoVencido(retorno, vencido)) {
            exibirFalhaComunicacao(true, vencido);
        } else {
            m_nucleo->validaException(retorno);
            r = ValidarStatusNFeParametros(retorno);
        }
        pdv.RegistrarLogNFCe(u"   "_s + retorno, mmFita, 0);
        return r;
    });
}

// Makes the same request as ConsultarStatusNFe but returns the raw reply and logs nothing. An
// empty result means an expired certificate, already handed to exibirFalhaComunicacao, so the
// caller need not report it again.
QString TF_eDoc::ConsultarStatusNFeParametros()
{
    return comoExcecaoSimples([&] {
        const QString retorno = m_nucleo->transporte().get(u"/ManagerAPIWeb/nfe/status"_s);
        QString vencido;
        if (verificarCertificadoVencido(retorno, vencido)) {
            exibirFalhaComunicacao(true, vencido);
            return QString();
        }
        m_nucleo->validaException(retorno);
        return retorno;
    });
}

bool TF_eDoc::verificarManagerAtivoNFCe()
{
    // A reply holding "exception" in any letter case means not active; any other reply, even an
    // empty one, counts as active. A request that throws is not caught here and reaches the
    // caller.
    return !m_nucleo->transporte()
                .get(u"/ManagerAPIWeb/nfce/modo"_s)
                .contains(u"EXCEPTION"_s, Qt::CaseInsensitive);
}

QString TF_eDoc::ConsultaFormaEmissaoNFCE()
{
    // GetConfig=1 turns the route that sets the mode into a question. The reply is returned as
    // received, neither checked for errors nor interpreted.
    return m_nucleo->transporte().get(u"/ManagerAPIWeb/nfce/modo?GetConfig=1"_s);
}

QString TF_eDoc::ConsultaFormaEmissaoNFE()
{
    return m_nucleo->transporte().get(u"/ManagerAPIWeb/nfe/modo?GetConfig=1"_s);
}

void TF_eDoc::SetarModoManagerNFCe(const QString& modo)
{
    // Translates the mode code into the service's word: "1" stays "1", "5" becomes "FSDA" and "9"
    // becomes "10". Any other code gives an empty word.
    const QString palavra = modo == u"1"   ? u"1"_s
                            : modo == u"5" ? u"FSDA"_s
                            : modo == u"9" ? u"10"_s
                                           : QString();
    try {
        m_nucleo->transporte().get(u"/ManagerAPIWeb/nfce/modo?modo="_s +
                                   QString::fromLatin1(net::managerQueryValue(palavra)));
    } catch (const std::exception& e) {
        // Reached when the request throws; the error ends in this box, so the caller carries on
        // either way.
        ui::MessageBox(u"Problemas ao alterar Modo!\r"_s + MensagemDe(e), u"Erro"_s,
                       ui::MB_OK | ui::MB_ICONERROR);
    }
}

void TF_eDoc::AlterarModoNFeParametros(const QString& modo)
{
    if (modo.isEmpty())
        return;
    try {
        // The service is sent "FSDA", while the messages below keep the "FS-DA" the user knows.
        // Other modes go out as given.
        const QString palavra = modo == u"FS-DA" ? u"FSDA"_s : modo;
        const QString retorno = m_nucleo->transporte().get(
            u"/ManagerAPIWeb/nfe/modo?Modo="_s + QString::fromLatin1(net::managerQueryValue(palavra)));
        // Success only for a reply that is no error.
        m_nucleo->validaException(retorno);
        // The comparison ignores letter case, so "Normal" gets the plain message and any other
        // mode the contingency one.
        ui::MessageBox(
            modo.toUpper() != u"NORMAL"
                ? QString(u"Modo de Emissão alterado com sucesso para Contingência "_s + modo + u'\r')
                : QString(u"Modo de Emissão alterado com sucesso para "_s + modo),
            u"Informação"_s, ui::MB_OK | ui::MB_ICONINFORMATION);
    } catch (const std::exception& e) {
        ui::MessageBox(u"Problemas ao alterar Modo!\r"_s + MensagemDe(e), u"Erro"_s,
                       ui::MB_OK | ui::MB_ICONERROR);
    }
}

void TF_eDoc::CarregarMotivosContingenciaNFCe(QComboBox* Combo)
{
    db::Query& p = operacoesPDV().Q_Parametros_NFCe_DBE();
    // The query may already be open from another operation, so it is opened only when needed and
    // left open.
    if (!p.Active())
        p.Open();
    Combo->addItems(motivosContingencia(p.FieldByName(u"EDOC_MOTIVOS_CONTINGENCIA"_s).AsString()));
    // Leaves no reason selected, so the first one is not taken by default.
    Combo->setCurrentIndex(-1);
}

namespace {

// Both database methods choose their connection here: tcDBE gives the point of sale's, any other
// type the core's.
db::Database* conexaoModo(TF_eDoc& f, TTipoConexao tipo)
{
    return tipo == TTipoConexao::tcDBE ? f.operacoesPDV().conexaoPDV() : f.nucleo().banco();
}

} // namespace

// The block commits by itself, so work still pending in the same database session is committed
// with it. Do not call this inside a transaction that may have to be rolled back.
void TF_eDoc::AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao,
                                       double Codigo_Empresa, const QString& Motivo_Contingencia,
                                       double Data_Contingencia)
{
    db::Query q(conexaoModo(*this, TipoConexao));
    q.SQL.SetText(u"BEGIN\n"
                  "  UPDATE KORDA_PDV.PDV\n"
                  "     SET TIPO_EMISSAO = :TIPO_EMISSAO,\n"
                  "         CONTINGENCIA_DATA = KORDA_PDV.FORMAT_DATE_PDV(:DATA_CONTINGENCIA),\n"
                  "         CONTINGENCIA_MOTIVO = :MOTIVO\n"
                  "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ATIVO = 1;\n"
                  "  COMMIT;\n"
                  "END;"_s);
    q.ParamByName(u"TIPO_EMISSAO"_s).SetAsString(TipoEmissao);
    // Zero or a negative date is sent as null. Otherwise the date travels as text for
    // FORMAT_DATE_PDV: 44197.5 becomes "01/01/2021 12:00:00". In the format, nn stands for minutes
    // because mm is the month.
    q.ParamByName(u"DATA_CONTINGENCIA"_s)
        .SetValue(Data_Contingencia <= 0
                      ? rtl::Variant()
                      : rtl::Variant(rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, Data_Contingencia)));
    q.ParamByName(u"MOTIVO"_s).SetAsString(Motivo_Contingencia);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Codigo_Empresa);
    q.ExecSQL();
}

// Writes one row for each active, online point of sale of the company, not just for the one that
// made the change. That one gets the reason as typed, the others a text naming it, cut to 256
// characters. A row without a contingency date is logged with the database's current time. This
// block commits by itself too.
void TF_eDoc::InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario,
                                    double CodigoEmpresa, const QString& Motivo, const QString& Usuario,
                                    const QString& ContingenciaForma, TTipoConexao TipoConexao)
{
    db::Query q(conexaoModo(*this, TipoConexao));
    // A new id for every row from the log's sequence.
    q.SQL.SetText(
        u"BEGIN\n"
        "  INSERT INTO KORDA_PDV.PDV_LOG_TIPO_EMISSAO (ID_PDV_LOG_TIPO_EMISSAO, SEQUENCIAL_PDV, DATA,\n"
        "         MOTIVO, TIPO_EMISSAO, USUARIO, ID_USUARIO, CONTINGENCIA_FORMA)\n"
        "  SELECT KORDA_PDV.SQ_PDV_LOG_TIPO_EMISSAO.NEXTVAL, P.SEQUENCIAL_PDV,\n"
        "         NVL(P.CONTINGENCIA_DATA, SYSDATE),\n"
        "         CASE WHEN P.SEQUENCIAL_PDV = :SEQUENCIAL_PDV THEN :MOTIVO\n"
        "              ELSE SUBSTR(:OUTROS, 1, 256) END,\n"
        "         :TIPO_EMISSAO, :USUARIO, :ID_USUARIO, :CONTINGENCIA_FORMA\n"
        "    FROM KORDA_PDV.PDV P\n"
        "   WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ATIVO = 1\n"
        "     AND P.MODO_INTEGRACAO = 'ONLINE';\n"
        "  COMMIT;\n"
        "END;"_s);
    q.ParamByName(u"SEQUENCIAL_PDV"_s).SetAsFloat(SequencialPDV);
    q.ParamByName(u"MOTIVO"_s).SetAsString(Motivo);
    // For point of sale 7 and reason "SEM REDE" the others get "Tipo Emissão Alterado pelo PDV:  7
    // Motivo: SEM REDE".
    q.ParamByName(u"OUTROS"_s)
        .SetAsString(u"Tipo Emissão Alterado pelo PDV:  "_s + QString::number(qint64(SequencialPDV)) +
                     u" Motivo: "_s + Motivo);
    q.ParamByName(u"TIPO_EMISSAO"_s).SetAsFloat(TipoEmissao);
    q.ParamByName(u"USUARIO"_s).SetAsString(Usuario);
    q.ParamByName(u"ID_USUARIO"_s).SetAsFloat(IdUsuario);
    q.ParamByName(u"CONTINGENCIA_FORMA"_s).SetAsString(ContingenciaForma);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(CodigoEmpresa);
    q.ExecSQL();
}
