// What follows the commit of the mapping form's save: the invoice handed to
// the workspace and the editor, its XML stored, the editor's closing, the
// recipient's confirmation of an NF-e and the result told to the user.

#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/ui/Dialogs.h"

// Finishes an import once the invoice exists in the database. AposGravar drives the sequence
// through the optional callbacks in Entrega: open the invoice, close it, move the imported file,
// confirm the operation for an NF-e, tell the result, then show the editor. Storing the XML is a
// separate update by invoice number. ImportadoComInconsistencias is the state that links the
// steps: a failed closing sets it, and it then replaces the confirmation and the success message
// by a warning, or by an exception in a batch.
void TDeParaMotor::gravaXMLNotaEntrada(double Nota)
{
    // Stored whatever its length: the column is a character large object.
    db::Params p;
    p.CreateParam(QStringLiteral("ARQUIVO_XML")).SetAsMemo(XMLDocument1);
    Liga(p, "SEQUENCIAL_NOTA_ENTRADA", Nota);
    ExecutaGravacao(QStringLiteral("BEGIN\n"
                                   "  UPDATE KORDA_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO_XML\n"
                                   "   WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA;\n"
                                   "END;"),
                    p);
}

// Sends the recipient's confirmation for nChaveAcesso and records it. The history row is written
// only after acceptance, so a refused event leaves no trace there and can be sent again.
void TDeParaMotor::ConfirmaOperacaoDestinatario()
{
    // A confirmation already recorded for this key ends the method here, before anything is sent,
    // so importing the document again does not repeat the event.
    if (!PrimeiroValor(
             QStringLiteral(
                 "select historico_manifesto.* from KORDA_NFE.historico_manifesto historico_manifesto\n"
                 " where evento = 1\n"
                 " and chave_acesso = :chave"),
             {{"chave", nChaveAcesso}})
             .isNull())
        return;
    // The database supplies the time, in the session's time zone, in the form 2024-05-01T13:45:00.
    // It has no offset; that goes separately in the event's timeZone.
    const QString dataHora =
        PrimeiroValor(QStringLiteral("select to_char(current_date, 'RRRR-MM-DD')||'T'||"
                                     "to_char(current_date, 'HH24:MI:SS') as data_hora_evento "
                                     "from dual"))
            .toString();
    const int empresa = int(CodigoEmpresa);
    const QString cnpj = SoNumeros(PrimeiroValor(QStringLiteral("SELECT CGC FROM KORDA_FIS.EMPRESA WHERE "
                                                                "CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                                 {{"CODIGO_EMPRESA", empresa}})
                                       .toString());
    QString retorno;
    {
        // A factory set on the object takes precedence over the global one. The enclosing block
        // ends the component's scope before the reply is interpreted.
        const auto componente = CriaComponenteNFeDestinatario ? CriaComponenteNFeDestinatario(empresa)
                                                              : ::CriaComponenteNFe(empresa);
        const QString fuso = ::RetornaFusoHorario(componente->uf).trimmed();
        edoc::RecipientEvent evento;
        evento.kind = 1;
        evento.accessKey = nChaveAcesso;
        evento.authority = QStringLiteral("91");
        // Used when no time zone is found for the component's state, so the event does not go out
        // with an empty offset.
        evento.timeZone = fuso.isEmpty() ? QStringLiteral("-03:00") : fuso;
        evento.sequence = 1;
        evento.dateTime = dataHora;
        evento.justification = QStringLiteral("Confirmação");
        evento.recipientCnpj = cnpj;
        retorno = componente->sendRecipientEvent(evento);
    }
    // A reply that cannot be read becomes a default record, so the status test below still has
    // something to examine.
    const TRetornoManager lido = LeRetornoSefaz(retorno).value_or(TRetornoManager());
    // Any status other than 135 is treated as a refusal, and its description is passed on in the
    // exception.
    if (lido.situacao != u"135")
        throw Excecao(QStringLiteral("Chave de Acesso ") + nChaveAcesso +
                      QStringLiteral(" não pode ser manifestada pelo seguinte motivo: ") +
                      lido.descricaoSituacao + QStringLiteral("!"));
    // The whole reply is kept with the event, and this row, with EVENTO 1, is what the test at the
    // top of the method finds next time.
    ExecutaGravacao(
        QStringLiteral("BEGIN\n"
                       "  INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO,\n"
                       "    DATA_EVENTO, EVENTO, JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO)\n"
                       "  VALUES (KORDA_NFE.SQ_HISTORICO_MANIFESTO.NEXTVAL, :chave_acesso, SYSDATE,\n"
                       "    :pv_manifesto_tipo, NULL, USER, :vv_webservice_retorno);\n"
                       "END;"),
        {{"chave_acesso", nChaveAcesso},
         {"pv_manifesto_tipo", QStringLiteral("1")},
         {"vv_webservice_retorno", retorno}});
}

// Expects the invoice to be committed already: nothing here undoes it, and a failure only changes
// what is reported and which later steps run. In a batch the panel and the message boxes are left
// out.
void TDeParaMotor::AposGravar()
{
    const bool lote = ImportacaoMultiCte;
    // The presence of Abre stands for the whole workspace: without it the closing and the editor
    // are skipped too, even if their callbacks are set.
    const bool temWorkspace = static_cast<bool>(Entrega.Abre);
    // Step 27.
    if (temWorkspace) {
        if (!lote && Entrega.Painel)
            Entrega.Painel(true);
        Entrega.Abre(NotaGravada);
    }
    if (temWorkspace) {
        try {
            if (m_regras.FechaEConfirmaNota && Entrega.Fecha)
                Entrega.Fecha();
        } catch (const std::exception&) {
            // The invoice stays saved although its closing failed, so the error is reduced to a
            // flag that the result step reads.
            ImportadoComInconsistencias = true;
        }
        // Placed after the catch so that the panel is switched off whether or not the closing
        // succeeded.
        if (!lote && Entrega.Painel)
            Entrega.Painel(false);
    }
    // The imported file leaves the import folder only once the invoice is
    // committed: moved before, a failed save would lose it from the folder.
    if (Entrega.MoveArquivo)
        Entrega.MoveArquivo();
    // Step 28.
    if (!lote) {
        if (ImportadoComInconsistencias) {
            ui::MessageBox(QStringLiteral("Documento ") + NumeroNota +
                               QStringLiteral(" - Importado com inconsistências!"),
                           QStringLiteral("Atenção"), ui::MB_ICONWARNING);
        } else {
            // Runs before the success message, so a refused confirmation leaves by its exception
            // and success is not announced. The kind is compared trimmed and in upper case, so
            // "NFe" qualifies.
            if (m_regras.FechaEConfirmaNota && nEspecie.trimmed().toUpper() == u"NFE")
                ConfirmaOperacaoDestinatario();
            ui::MessageBox((m_regras.PrefixoDocumento
                                ? QStringLiteral("Documento ") + NumeroNota + QStringLiteral(" - ")
                                : QString()) +
                               QStringLiteral("Dados Importados com sucesso."),
                           QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
        }
    } else if (ImportadoComInconsistencias) {
        // A batch shows no box, so the inconsistency goes to the caller as an exception. By then
        // the file has been moved, and the steps below do not run for this document.
        throw Excecao(QStringLiteral("Deruv UVa importado com inconsistências"));
    }
    if (m_regras.AvisoAplicacaoDireta && !lote) {
        bool direta = false;
        // One direct-application item is enough for the reminder, which is shown once however many
        // there are.
        for (RxMemoryDataAux.First(); !RxMemoryDataAux.Eof(); RxMemoryDataAux.Next())
            direta =
                direta || RxMemoryDataAux.FieldByName(QStringLiteral("AplicacaoDireta")).AsInteger() == 1;
        if (direta)
            ui::MessageBox(
                QStringLiteral("No documento importado existem itens de aplicação direta.\rAntes de "
                               "fechar esta nota de entrada deverá ser informado a distribuição de "
                               "custos do item."),
                QStringLiteral("Importação XML"), ui::MB_ICONINFORMATION);
    }
    // Step 29. The second generation's Deruv UVa batch runs unattended: an
    // editor shown modally per document would stop it until closed.
    if (temWorkspace && Entrega.AlteraRegistro && !(lote && m_regras.GravacaoComAvisos))
        Entrega.AlteraRegistro();
    // Reached only if no step above threw, so the form counts as closed only after a completed
    // delivery.
    FormularioFechado = true;
    // The first generation refreshes the unit values last, on the committed
    // invoice.
    if (m_regras.CustoMedioAposGravar && geraCustoMedio && Entrega.AtualizaCustoMedio)
        Entrega.AtualizaCustoMedio(NotaGravada);
}
