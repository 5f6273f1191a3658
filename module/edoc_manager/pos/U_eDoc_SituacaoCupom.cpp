/*
 * Reads and writes the coupon row in KORDA_PDV.CUPOM through the connection each function
 * receives; no state is kept between calls. The plain state letters go through escreve and the
 * single-value look-ups through valor, while writes with more columns bind their own parameters.
 * What a caller must watch is the transaction: writes made through executaBlocoNFe commit, whereas
 * the cancellation, the TX2 copy and the stored XML leave their change pending. Failures also
 * differ, from an Excecao with a message, through a warning box, to silence.
 */
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"

#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

namespace situacao_cupom {

// The one path for a change of state letter alone. The SQL is a statement closed by a semicolon,
// as it becomes the body of the block that executaBlocoNFe runs; erro is the message for a
// failure. An id matching no coupon updates no row.
void escreve(db::Database* pdv, double id_cupom, const char16_t* situacao, const QString& erro)
{
    executaBlocoNFe(
        pdv, QStringLiteral("  UPDATE KORDA_PDV.CUPOM SET SITUACAO = :SITUACAO WHERE ID_CUPOM = :ID_CUPOM;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf16(situacao));
            q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(id_cupom);
        },
        erro);
}

// The first column of the first row for the coupon or category; Null without a row.
rtl::Variant valor(db::Database* banco, const QString& sql, double id)
{
    // The look-up SQL must call its parameter :ID, whatever the column it is compared with,
    // because that is the only name bound here.
    db::Query q(banco);
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
    q.Open();
    return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
}

// A column (named by the code) of a point-of-sale order category.
QString colunaCategoria(db::Database* banco, const QString& coluna, double categoria)
{
    // A bind parameter can stand for a value but not for a column name, so the name is joined into
    // the SQL text. It must therefore stay a literal chosen in the code, never typed or stored
    // text; the category itself is bound.
    return valor(
               banco,
               QStringLiteral("SELECT ") + coluna +
                   QStringLiteral(" FROM KORDA_PDV.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :ID"),
               categoria)
        .toString();
}

double dataServidor(db::Database* pdv)
{
    db::Query q(pdv);
    // SYSDATE comes from the database server, so a wrong workstation clock has no effect. DUAL
    // gives exactly one row, hence no test for an empty result.
    q.SQL.SetText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.Open();
    return q.Fields(0).AsDateTime();
}

} // namespace situacao_cupom

void setarCupomProcessamento(db::Database* pdv, double id_cupom)
{
    situacao_cupom::escreve(pdv, id_cupom, u"P",
                            QStringLiteral("Problemas ao setar a situação da NFCe para Em Processamento!\r"));
}

void setarCupomDigitacao(db::Database* pdv, double id_cupom)
{
    situacao_cupom::escreve(pdv, id_cupom, u"D",
                            QStringLiteral("Problemas ao setar a situação da NFCe para Digitação\r"));
}

void setarCupomDenegado(db::Database* pdv, double id_cupom)
{
    situacao_cupom::escreve(pdv, id_cupom, u"G",
                            QStringLiteral("Problemas ao setar a situação da NFCe para Denegada!\r"));
}

void setarCupomAutorizado(db::Database* pdv, const TRetornoManager& retorno)
{
    // The fallback must have the shape of the TO_DATE mask below: Qt's MM is the month, mm the
    // minutes and hh the 24-hour clock, so 5 March 2024 at 2:07:09 pm becomes "05/03/2024
    // 14:07:09". Binding a blank text would store a null date, and atualizarDataEmissaoCupom takes
    // a null DATA_AUTORIZACAO for a coupon not yet authorised.
    const QString data = retorno.dataAutorizacao.trimmed().isEmpty()
                             ? QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                             : retorno.dataAutorizacao.trimmed();
    executaBlocoNFe(
        pdv,
        QStringLiteral("  UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'A', NUMERO_PROTOCOLO = :PROTOCOLO,\n"
                       "         DATA_AUTORIZACAO = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'),\n"
                       "         CHAVE_ACESSO = :CHAVE WHERE ID_CUPOM = :ID_CUPOM;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(retorno.protocolo);
            q.ParamByName(QStringLiteral("DATA")).SetAsString(data);
            q.ParamByName(QStringLiteral("CHAVE")).SetAsString(retorno.chaveAcesso);
            // The row is chosen by the id carried in the reply, so the caller must have the
            // coupon's id in id_documento before calling.
            q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(retorno.id_documento);
        },
        QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "));
}

void setarCupomCancelado(db::Database* pdv, const QString& data, const QString& motivo,
                         const QString& usuario, double id_cupom)
{
    // Runs its block directly instead of through executaBlocoNFe, which would commit the
    // cancellation too early. Both updates travel in one block, so an Oracle error in the second
    // also undoes the first.
    try {
        db::Query q(pdv);
        q.SQL.SetText(
            QStringLiteral("BEGIN\n"
                           "  UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'C',\n"
                           "         CANCELAMENTO_DATA = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:ss'),\n"
                           "         CANCELAMENTO_MOTIVO = :MOTIVO, CANCELAMENTO_USER = :USUARIO, "
                           "SITUACAO_WS_OFFLINE = 'P'\n"
                           "   WHERE ID_CUPOM = :ID_CUPOM;\n"
                           "  UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 0\n"
                           "   WHERE ID_CUPOM = :ID_CUPOM\n"
                           "     AND EXISTS (SELECT 1 FROM KORDA_PDV.FORMA_PAGAMENTO FP\n"
                           "                  WHERE FP.ATIVO = 1 AND FP.CODIGO_FORMA_PGTO_SEFAZ = '05');\n"
                           "END;"));
        q.ParamByName(QStringLiteral("DATA")).SetAsString(data);
        q.ParamByName(QStringLiteral("MOTIVO")).SetAsString(motivo);
        q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
        // One binding by name serves both updates, which each use :ID_CUPOM.
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(id_cupom);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

void gravarProtocoloCancelamentoCupom(db::Database* pdv, const QString& protocolo, double id_cupom)
{
    // This goes through the same committing path as the state setters, so a cancellation left
    // pending on this connection by setarCupomCancelado is committed together with the protocol.
    executaBlocoNFe(
        pdv,
        QStringLiteral(
            "  UPDATE KORDA_PDV.CUPOM SET CANCELAMENTO_PROTOCOLO = :PROTOCOLO WHERE ID_CUPOM = :ID_CUPOM;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(protocolo);
            q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(id_cupom);
        },
        QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: "));
}

void gravarTX2Cupom(db::Database* pdv, const TNFCe& nfce)
{
    try {
        db::Query q(pdv);
        q.SQL.SetText(QStringLiteral("UPDATE KORDA_PDV.CUPOM SET TXT2 = :TXT2 WHERE ID_CUPOM = :ID_CUPOM"));
        // Each line ends in CR LF, the last one included: the lines "A" and "B" are stored as
        // "A\r\nB\r\n". Without a line list an empty text is stored, which replaces an earlier
        // copy.
        q.ParamByName(QStringLiteral("TXT2"))
            .SetAsMemo(nfce.NFCe ? nfce.NFCe->join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
                                 : QString());
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(nfce.id_NFCe);
        q.ExecSQL();
    } catch (const std::exception&) {
        // The copy is for inspection only: the coupon goes out without it.
    }
}

void atualizarDataEmissaoCupom(db::Database* pdv, double id_cupom)
{
    try {
        db::Query q(pdv);
        // Both conditions must hold. A coupon emitted on 31 May and handled on 1 June compares
        // '05' with '06' in the month text and keeps its date; one from 3 June handled on 5 June
        // is moved to the 5th. The COMMIT runs even when no row matched, so it also ends whatever
        // the connection had pending.
        q.SQL.SetText(
            QStringLiteral("BEGIN\n"
                           "  UPDATE KORDA_PDV.CUPOM SET DATA_EMISSAO = CURRENT_DATE\n"
                           "   WHERE ID_CUPOM = :ID_CUPOM AND DATA_AUTORIZACAO IS NULL\n"
                           "     AND TO_CHAR(DATA_EMISSAO, 'MM/YYYY') = TO_CHAR(SYSDATE, 'MM/YYYY');\n"
                           "  COMMIT;\n"
                           "END;"));
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(id_cupom);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

QString buscarDescricaoSituacaoCupom(db::Database* pdv, const QString& situacao)
{
    try {
        db::Query q(pdv);
        // SUBSTR limits the description to its first 100 characters.
        q.SQL.SetText(QStringLiteral("SELECT SUBSTR(KORDA_PDV.DESCRICAO_SITUACAO(:SITUACAO),1,100) "
                                     "DESCRICAO_SITUACAO FROM DUAL"));
        q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(situacao);
        q.Open();
        return q.Fields(0).AsString();
    } catch (const std::exception& e) {
        // The caller gets an empty text rather than an exception, so it can carry on after the
        // user closes the box.
        ui::MessageBox(QStringLiteral("Ocorreu o seguinte erro ao buscar a situação da NFCe:") +
                           MensagemDe(e),
                       QStringLiteral("Atenção"), ui::MB_OK | ui::MB_ICONWARNING);
        return {};
    }
}

bool caixaFechadoCupom(db::Database* pdv, double id_cupom)
{
    // COUNT gives a row even when nothing matches, so an unknown coupon yields 0 and false. Only
    // closings of the coupon's own point of sale count: for a coupon created at 10:00, one at
    // 18:00 gives true and one at 08:00 false, while the very same instant counts as closed.
    return situacao_cupom::valor(
               pdv,
               QStringLiteral("SELECT COUNT(1) FROM KORDA_PDV.FECHAMENTO F, KORDA_PDV.CUPOM C\n"
                              " WHERE F.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV\n"
                              "   AND F.DATA_FECHAMENTO >= C.CRIACAO_DATA\n"
                              "   AND C.ID_CUPOM = :ID"),
               id_cupom)
               .toInt() > 0;
}

double fDataServidor(db::Database* pdv)
{
    // Replaces the database's own message with a fixed one; callers that need the cause use
    // ServerDate.
    try {
        return situacao_cupom::dataServidor(pdv);
    } catch (const std::exception&) {
        throw Excecao(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

double ServerDate(db::Database* pdv)
{
    return situacao_cupom::dataServidor(pdv);
}

QString modeloDocumentoNFCe(db::Database* pdv, double id_cupom)
{
    // The join drops a coupon whose model is missing from the model table, which then reads like a
    // coupon that does not exist: an empty code.
    return situacao_cupom::valor(
               pdv,
               QStringLiteral("SELECT M.CODIGO FROM KORDA_PDV.MODELO_DOCUMENTO_EFD M, "
                              "KORDA_PDV.CUPOM C\n"
                              " WHERE C.ID_MODELO_DOCUMENTO_EFD = M.ID_MODELO_DOCUMENTO_EFD\n"
                              "   AND C.ID_CUPOM = :ID"),
               id_cupom)
        .toString();
}

double empresaCupom(db::Database* pdv, double id_cupom)
{
    return situacao_cupom::valor(
               pdv, QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = :ID"),
               id_cupom)
        .toFloat();
}

// The result is the key that cnpjIntermediadorCategoriaPDV and perfilCategoriaPDV expect.
double categoriaPedidoCupom(db::Database* banco, double id_cupom)
{
    return situacao_cupom::valor(
               banco,
               QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = :ID"),
               id_cupom)
        .toFloat();
}

QString cnpjIntermediadorCategoriaPDV(db::Database* banco, double categoria)
{
    return situacao_cupom::colunaCategoria(banco, QStringLiteral("CNPJ_INTERMEDIADOR"), categoria);
}

QString perfilCategoriaPDV(db::Database* banco, double categoria)
{
    return situacao_cupom::colunaCategoria(banco, QStringLiteral("IDENTIFICACAO_PERFIL"), categoria);
}

QString limparCDATA(const QString& texto)
{
    QString r = texto;
    // The comparison is made on an upper-case copy, so the marker is found in any case while the
    // XML keeps its own. The marker without its last "<" has 9 characters, and that "<" stays
    // because it opens the first XML tag: "<![CDATA[<a/>]]>" ends as "<a/>". The cut is made at
    // the start of the text, so the wrapper has to open it.
    if (r.toUpper().contains(QStringLiteral("<![CDATA[<")))
        r.remove(0, 9);
    // Two backslashes, the word and the closing marker. This longer ending must be tried before
    // the bare "]]>": the other way round the marker would go first, this text would no longer
    // match, and the backslashes and word would stay in the XML.
    const QString fimLinha = QStringLiteral("\\\\linedelimiter]]>");
    if (const qsizetype i = r.indexOf(fimLinha); i >= 0)
        r.remove(i, fimLinha.size());
    if (const qsizetype i = r.indexOf(QStringLiteral("]]>")); i >= 0)
        r.remove(i, 3);
    return r;
}

void GravarXMLRetornoSefaz(db::Database* pdv, const QString& xml, const QString& retorno, double id_cupom)
{
    try {
        db::Query q(pdv);
        q.SQL.SetText(QStringLiteral("UPDATE KORDA_PDV.CUPOM SET XML_SEFAZ = :XML, RETORNO_SEFAZ = :RETORNO "
                                     "WHERE ID_CUPOM = :ID_CUPOM"));
        // Only the XML is unwrapped; the authority's reply is stored as it was received. Nothing
        // here commits, so both columns wait for the connection's next COMMIT.
        q.ParamByName(QStringLiteral("XML")).SetAsMemo(limparCDATA(xml));
        q.ParamByName(QStringLiteral("RETORNO")).SetAsMemo(retorno);
        q.ParamByName(QStringLiteral("ID_CUPOM")).SetAsFloat(id_cupom);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Ocorreu o seguinte erro ao gravar o XML de retorno: ") + MensagemDe(e));
    }
}
