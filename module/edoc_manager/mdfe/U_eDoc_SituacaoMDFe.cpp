/*
 * Writes the state of an MDF-e and the data that go with it to KORDA_FIS.MDFE. Each function hands
 * executarBlocoSituacao an SQL fragment, a function that binds its parameters and the text for a
 * failure. The fragments end in their own COMMIT, so the caller needs none and cannot undo the
 * change with a later rollback. The two that record a reply from the service do nothing unless the
 * reply reports the state they write; the others write without testing the present state, which is
 * left to the caller.
 */
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"

#include "module/edoc_manager/core/U_eDoc_BlocoSituacao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace situacao_mdfe {

// Binder for the fragments whose one parameter is the key. The id is captured by value because the
// function returned is used after this one has ended.
std::function<void(db::Query&)> id(double id_mdfe)
{
    return [id_mdfe](db::Query& q) { q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe); };
}

} // namespace situacao_mdfe

// Marks the document as being processed and records the database user who sends it. cancelarMDFe
// calls this before it posts the event.
void setarSituacaoMDFeProcessamento(db::Database* banco, double id_mdfe)
{
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = "
                       "TRIM(USER) WHERE ID_MDFE = :ID_MDFE;\n  COMMIT;"),
        situacao_mdfe::id(id_mdfe), QStringLiteral("Problemas ao setar a MDFe em processamento"), false);
}

void setarSituacaoMDFeAutorizada(db::Database* banco, const TRetornoManager& retorno)
{
    // A reply with any other state leaves the row untouched, so callers may pass on whatever the
    // query returned.
    if (retorno.situacao != u"A")
        return;
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'A', DATA_AUTORIZACAO = "
                       "TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = "
                       ":NUMERO_PROTOCOLO WHERE ID_MDFE = :ID_MDFE;\n  COMMIT;"),
        [&retorno](db::Query& q) {
            // Sent as text and converted by the database, so it must come as day, month, year and
            // 24-hour time, such as 10/05/2024 14:03:00; another order makes the conversion fail
            // or gives a wrong date.
            q.ParamByName(QStringLiteral("DATA_AUTORIZACAO")).SetAsString(retorno.dataAutorizacao);
            q.ParamByName(QStringLiteral("NUMERO_PROTOCOLO")).SetAsString(retorno.protocolo);
            // The row is the one named in the reply, so id_documento must be filled before the
            // call.
            q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(retorno.id_documento);
        },
        QStringLiteral("Problemas ao setar a MDFe para Autorizada"), false);
}

// Counterpart of the authorisation for state E. The closing protocol has a column of its own, so
// the authorisation protocol, which later events quote, is kept.
void setarSituacaoMDFeEncerrado(db::Database* banco, const TRetornoManager& retorno)
{
    if (retorno.situacao != u"E")
        return;
    executarBlocoSituacao(
        banco,
        QStringLiteral(
            "  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'E', DATA_ENCERRAMENTO = "
            "TO_DATE(:DATA_ENCERRAMENTO, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO_ENCERRAMENTO = "
            ":PROTOCOLO, USUARIO_ENCERRAMENTO = USER WHERE ID_MDFE = :ID_MDFE;\n  COMMIT;"),
        [&retorno](db::Query& q) {
            q.ParamByName(QStringLiteral("DATA_ENCERRAMENTO")).SetAsString(retorno.dataEncerramento);
            q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(retorno.protocoloEncerramento);
            q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(retorno.id_documento);
        },
        QStringLiteral("Problemas ao setar a MDFe para Encerrada"), false);
}

// Changes only the state: no date, user or protocol is recorded with G.
void setarSituacaoMDFeDenegado(db::Database* banco, double id_mdfe)
{
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :ID_MDFE;\n"
                       "  COMMIT;"),
        situacao_mdfe::id(id_mdfe), QString(), true);
}

// Going back to D also sets the emission form to 1, whatever it was before; the contingency date
// and reason stay as they are. D is the state in which validarSelecaoObservacoesMDFe lets the
// observations be changed.
void setarSituacaoMDFeDigitacao(db::Database* banco, double id_mdfe)
{
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 1 WHERE "
                       "ID_MDFE = :ID_MDFE;\n  COMMIT;"),
        situacao_mdfe::id(id_mdfe), QStringLiteral("Problemas ao setar a MDFe em digitação"), false);
}

// Records the date and the XML of the cancellation, whereas the update made by cancelarMDFe
// records protocol and justification. The date is text in the form 31/12/2024 23:59:59.
void setarSituacaoMDFeCancelado(db::Database* banco, double id_mdfe, const QString& xml_cancelamento,
                                const QString& data_cancelamento)
{
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = USER, "
                       "XML_CANCELAMENTO = NVL(:XML_CANCELAMENTO, XML_CANCELAMENTO), DATA_CANCELAMENTO = "
                       "TO_DATE(:DATA_CANCELAMENTO, "
                       "'DD/MM/YYYY HH24:MI:SS') WHERE ID_MDFE = :ID_MDFE;\n  COMMIT;"),
        [&](db::Query& q) {
            // Without a text of its own the stored cancellation XML stays.
            if (xml_cancelamento.isEmpty())
                q.ParamByName(QStringLiteral("XML_CANCELAMENTO")).SetValue(rtl::Variant());
            else
                q.ParamByName(QStringLiteral("XML_CANCELAMENTO")).SetAsMemo(xml_cancelamento);
            q.ParamByName(QStringLiteral("DATA_CANCELAMENTO")).SetAsString(data_cancelamento);
            q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
        },
        QStringLiteral("Problemas ao setar a MDFe Cancelado"), true);
}

void setarFormaEmissaoMDFe(db::Database* banco, double id_mdfe, int codigo, const QString& motivo)
{
    // The MDF-e's contingency is code 2: its date and reason are the
    // contingency's record (kept for code 5 too, the NF-e's and CT-e's).
    const bool contingencia = codigo == 2 || codigo == 5;
    try {
        executarBlocoSituacao(
            banco,
            QStringLiteral(
                "  UPDATE KORDA_FIS.MDFE SET FORMA_EMISSAO = :FORMA_EMISSAO, CONTINGENCIA_DATA = "
                ":CONTINGENCIA_DATA, CONTINGENCIA_JUSTIFICATIVA = :CONTINGENCIA_JUSTIFICATIVA WHERE "
                "ID_MDFE = :ID_MDFE;\n  COMMIT;"),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("FORMA_EMISSAO")).SetAsInteger(codigo);
                if (contingencia) {
                    q.ParamByName(QStringLiteral("CONTINGENCIA_DATA")).SetAsDateTime(DataHoraServidor());
                    q.ParamByName(QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")).SetAsString(motivo);
                } else {
                    // The fragment names both columns in every case, so they are bound as null
                    // here; this wipes what an earlier contingency left.
                    q.ParamByName(QStringLiteral("CONTINGENCIA_DATA")).SetValue(rtl::Variant());
                    q.ParamByName(QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")).SetValue(rtl::Variant());
                }
                q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
            },
            QString(), false);
    } catch (const std::exception& e) {
        // The block gets no failure text of its own, so the sentence is put in front of the cause
        // here.
        throw Excecao(QStringLiteral("Problemas ao setar a forma de Emissão do MDFe! ") + MensagemDe(e));
    }
}

// Replaces the stored TX2 with the latest text. The caller gets no sign of a failed write.
void gravarTX2MDFe(db::Database* banco, double id_mdfe, const QString& texto)
{
    try {
        executarBlocoSituacao(
            banco,
            QStringLiteral("  UPDATE KORDA_FIS.MDFE SET ARQUIVO_TX2 = :TX2 WHERE ID_MDFE = "
                           ":ID_MDFE;\n  COMMIT;"),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("TX2")).SetAsMemo(texto);
                q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
            },
            QString(), false);
    } catch (const std::exception&) {
        // The copy is for inspection only: the document goes out without it.
    }
}

void gravarArquivoMDFe(db::Database* banco, double id_mdfe, const QString& xml)
{
    // Without this return an empty text would overwrite the XML already stored.
    if (xml.isEmpty())
        return;
    executarBlocoSituacao(
        banco,
        QStringLiteral("  UPDATE KORDA_FIS.MDFE SET ARQUIVO_MDFE = :XML WHERE ID_MDFE = "
                       ":ID_MDFE;\n  COMMIT;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("XML")).SetAsMemo(xml);
            q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
        },
        QStringLiteral("Problemas ao setar o XML no MDFe!"), false);
}
