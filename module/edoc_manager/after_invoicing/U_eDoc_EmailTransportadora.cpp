/*
 * Turns the authorised invoices of a selection into carrier mails queued as notification rows.
 * Their ids go into key list 15, and the carrier query widens them to the invoices of the same
 * load lists, sorted by load. A single loop over that result gathers invoice blocks into a group
 * until the load changes or the group is full. The template is filled in at the group's first row
 * and the invoice list at its end. The finished text is then stored once per address, each address
 * in its own work unit together with its files.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/FormatDateTime.h"

#include <QColor>
#include <optional>

namespace {

// The inner select goes from the listed invoices to their load lists, the outer one back to all
// invoices of those loads. Sorting by load keeps the rows of one load together, and the grouping
// loop depends on that: it compares a row with the next one only.
const char16_t SqlTransportadora[] =
    u"SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_AUTO_TEXTO, NS.SEQUENCIAL_PEDIDO,\n"
    u"       NS.NOTA_SAIDA, N.DATA_EMISSAO, N.CHAVE_ACESSO, NS.PESO_BRUTO, NS.VALOR_TOTAL,\n"
    u"       R.PLACA_VEICULO, T.RAZAO_SOCIAL, N.ID_NOTA_FISCAL\n"
    u"  FROM KORDA_VEN.TRANSPORTADORA T, KORDA_NFE.NOTA_FISCAL N, KORDA_MAT.NOTA_SAIDA NS,\n"
    u"       KORDA_VEN.ROMANEIO R, KORDA_VEN.ENTIDADE E\n"
    u" WHERE NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    u"   AND R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
    u"   AND T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
    u"   AND E.ID_ENTIDADE = T.ID_ENTIDADE\n"
    u"   AND T.ENVIAR_EMAIL_TRANSPORTADORA = 1\n"
    u"   AND R.SEQUENCIAL_ROMANEIO IN (SELECT S.SEQUENCIAL_ROMANEIO FROM KORDA_MAT.NOTA_SAIDA S\n"
    u"                                  WHERE S.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN\n"
    u"                                                              WHERE CHAVE = 15))\n"
    u" ORDER BY R.SEQUENCIAL_ROMANEIO DESC, NS.NOTA_SAIDA";

const char16_t SqlAutoTexto[] =
    u"SELECT A.ASSUNTO, A.MENSAGEM, A.ID_PROCESSO_NOTIFICACAO FROM KORDA.AUTO_TEXTO A\n"
    u" WHERE A.ID_AUTO_TEXTO = :ID_AUTO_TEXTO";

// The company's password is not read: nothing here sends the mail.
const char16_t SqlDadosEmailTransp[] =
    u"SELECT DISTINCT M.EMAIL DESTINO, EMP.MAIL_FATURAMENTO_SAIDA REMETENTE, EMP.RAZAO_SOCIAL\n"
    u"  FROM KORDA_VEN.TRANSPORTADORA T, KORDA_VEN.ENTIDADE_EMAIL M, KORDA_FIS.EMPRESA EMP\n"
    u" WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA\n"
    u"   AND M.ID_ENTIDADE = T.ID_ENTIDADE\n"
    u"   AND EMP.CODIGO_EMPRESA = :CODIGO_EMPRESA";

const char16_t SqlInserirAnexo[] =
    u"INSERT INTO KORDA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)\n"
    u"VALUES (KORDA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)";

// The id is a parameter, not a NEXTVAL in the statement, because the attachments must carry the
// same number. ENVIADO starts at 0 and the creation date has no time part.
const char16_t SqlInserirNotificacao[] =
    u"INSERT INTO KORDA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
    u"USUARIO_CRIACAO,\n"
    u"       TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA)\n"
    u"VALUES (:ID_NOTIFICACAO, :ID_PROCESSO_NOTIFICACAO, TRUNC(SYSDATE), TRIM(USER), :TIPO, :REMETENTE,\n"
    u"        :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA)";

// Format 'f' with no decimals writes an id in full: 1234567 stays "1234567", where the default
// format would give "1.23457e+06".
QString numero(double valor)
{
    return QString::number(valor, 'f', 0);
}

// Replaces each occurrence, whatever its case, in its own copy of the text; a template without the
// marker comes back unchanged.
QString substitui(QString texto, const QString& marcador, const QString& valor)
{
    return texto.replace(marcador, valor, Qt::CaseInsensitive);
}

// One invoice's paragraph of the mail, closed by an empty line so that blocks can simply be
// appended. A null issue date leaves the label with nothing after it, where formatting it would
// print a made-up date.
QString blocoNota(const db::Query& q)
{
    const db::Field& data = q.FieldByName(QStringLiteral("DATA_EMISSAO"));
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("     Pedido: ") + q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsString() +
           crlf + QStringLiteral("     Nota: ") + q.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString() +
           crlf + QStringLiteral("     Data: ") +
           (data.IsNull() ? QString() : rtl::FormatDateTime(u"dd/mm/yyyy", data.AsDateTime())) + crlf +
           QStringLiteral("     Chave de Acesso: ") +
           q.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString() + crlf +
           QStringLiteral("     Peso Bruto: ") + q.FieldByName(QStringLiteral("PESO_BRUTO")).AsString() +
           QStringLiteral(" Kg ") + crlf + QStringLiteral("     Valor Total: R$ ") +
           q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsString() + crlf + crlf;
}

} // namespace

TEmailTransportadora::TEmailTransportadora(EdocManagerCore& nucleo)
    : m_nucleo(nucleo)
{
}

// Overwrites key list 15 and moves the selection's cursor, so a caller must not count on its
// position afterwards. When no load has a carrier that takes mails it returns without a log line.
void TEmailTransportadora::EnviarEmailTransportadora(db::Query& selecao)
{
    db::Database* banco = m_nucleo.banco();
    db::Query transportadora(banco);
    transportadora.SQL.SetText(QString::fromUtf16(SqlTransportadora));
    QList<rtl::Variant> autorizadas;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        if (selecao.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"A")
            autorizadas.append(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    // Has to be filled before the carrier query is opened, since that query reads the list.
    // Invoices in a state other than A are left out here, yet still appear in the mail when they
    // share a load with an authorised one.
    PreencheClausulaIn(15, autorizadas);
    // The selection stays on its last row: its company is the mail's.
    selecao.Last();
    // Read once and used for all mails of the call; an empty selection gives 0.
    const double empresa =
        selecao.IsEmpty() ? 0 : selecao.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();

    transportadora.Open();
    if (transportadora.IsEmpty())
        return;
    m_nucleo.exibirLog(QStringLiteral("Enviando e-mail para Transportadora ..."), Qt::black);

    db::Query autoTexto(banco);
    autoTexto.SQL.SetText(QString::fromUtf16(SqlAutoTexto));
    db::Query dados(banco);
    dados.SQL.SetText(QString::fromUtf16(SqlDadosEmailTransp));
    db::Query sequencia(banco);
    sequencia.SQL.SetText(QStringLiteral("SELECT KORDA.SQ_NOTIFICACAO.NEXTVAL FROM DUAL"));
    db::Query insere(banco);
    insere.SQL.SetText(QString::fromUtf16(SqlInserirNotificacao));
    // Run once per address: each keeps its statement for the whole call.
    for (db::Query* q : {&autoTexto, &dados, &sequencia, &insere})
        q->Prepare();

    // State of the group being gathered. emGrupo is false when the current row opens a new group,
    // and contador counts the invoices taken so far. romaneio and carrier keep the last row's
    // numbers, because the cursor has already moved on when the group is closed.
    bool emGrupo = false;
    double romaneio = 0, carrier = 0, chave = 0;
    int contador = 0;
    QString lista, assunto, mensagem;
    QStringList chaves;
    while (!transportadora.Eof()) {
        // Template, addresses and vehicle depend on the load and its carrier, which are the same
        // for all rows of a group, so the first row is enough to read them.
        if (!emGrupo) {
            autoTexto.Close();
            autoTexto.ParamByName(QStringLiteral("ID_AUTO_TEXTO"))
                .SetValue(transportadora.FieldByName(QStringLiteral("ID_AUTO_TEXTO")).Value());
            autoTexto.Open();
            dados.Close();
            dados.ParamByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"))
                .SetValue(transportadora.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).Value());
            dados.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
            dados.Open();
            // Fills in the markers known at the group's first row. <lista_dados_notas> is left
            // standing, as the invoices are still to be gathered. Without an address row the
            // company name becomes empty.
            const auto marcadores = [&](QString texto) {
                texto = substitui(texto, QStringLiteral("<placa_veiculo>"),
                                  transportadora.FieldByName(QStringLiteral("PLACA_VEICULO")).AsString());
                texto = substitui(
                    texto, QStringLiteral("<sequencial_romaneio>"),
                    numero(transportadora.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat()));
                texto =
                    substitui(texto, QStringLiteral("<razao_social_empresa>"),
                              dados.IsEmpty() ? QString()
                                              : dados.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
                return substitui(texto, QStringLiteral("<razao_social_transportadora>"),
                                 transportadora.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString());
            };
            // A missing template is not reported here but at the end of the group, so that its
            // rows are still consumed and the loop reaches the next load.
            assunto = autoTexto.IsEmpty()
                          ? QString()
                          : marcadores(autoTexto.FieldByName(QStringLiteral("ASSUNTO")).AsString());
            mensagem = autoTexto.IsEmpty()
                           ? QString()
                           : marcadores(autoTexto.FieldByName(QStringLiteral("MENSAGEM")).AsString());
            // The notification's key is an invoice of its own group.
            chave = transportadora.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            emGrupo = true;
        }
        lista += blocoNota(transportadora);
        // The files are named after the key: only a 44-digit access key
        // names one, a stored value never picks the path.
        const QString chaveAcesso = transportadora.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
        // An invoice with an invalid key stays in the mail's text and loses just its files. The
        // warning is given only when attachments are in use, as otherwise nothing is missing.
        if (envio_nfe::chaveValida(chaveAcesso))
            chaves << chaveAcesso;
        else if (anexos)
            m_nucleo.exibirLog(QStringLiteral("A chave de acesso da Nota ") +
                                   transportadora.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString() +
                                   QStringLiteral(" não é válida: seu XML e seu DANFE não foram anexados."),
                               Qt::red);
        // Kept before Next(), since the log lines at the end of the group name this load and
        // carrier.
        romaneio = transportadora.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat();
        carrier = transportadora.FieldByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).AsFloat();
        ++contador;
        // Looks one row ahead to decide whether the group ends. A load of 23 invoices gives mails
        // of 10, 10 and 3; the first two close because contador reached NotasPorEmail, the third
        // because the load changed or the rows ran out.
        transportadora.Next();
        // Eof is tested first so that no field is read past the last row.
        const bool mesmoRomaneio =
            !transportadora.Eof() &&
            transportadora.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat() == romaneio;
        if (mesmoRomaneio && contador < NotasPorEmail)
            continue;

        // Still the same load means that the group closed on its size, so another mail follows. A
        // load of exactly 10 invoices gets no such line.
        if (mesmoRomaneio)
            lista += QStringLiteral("CONTINUE...");
        const QString corpo = substitui(mensagem, QStringLiteral("<lista_dados_notas>"), lista);
        // Without a template or an address the group is dropped with a message and the next one
        // goes on.
        if (autoTexto.IsEmpty()) {
            m_nucleo.exibirLog(QStringLiteral("Texto de E-mail da Transportadora (") + numero(carrier) +
                                   QStringLiteral(") não configurado!"),
                               Qt::black);
        } else if (dados.IsEmpty()) {
            m_nucleo.exibirLog(QStringLiteral("Nenhum e-mail da Transportadora (") + numero(carrier) +
                                   QStringLiteral(") configurado!"),
                               Qt::black);
        } else {
            // One stored address is enough for the success line, even when others failed.
            bool enviado = false;
            // The group's files, made once for all of its addresses.
            std::optional<QList<TAnexoEmailTransportadora>> arquivos;
            db::Query anexo(banco);
            anexo.SQL.SetText(QString::fromUtf16(SqlInserirAnexo));
            for (dados.First(); !dados.Eof(); dados.Next()) {
                try {
                    // Covers one address: its number, its notification and its files. A throw
                    // before commit() leaves this address uncommitted, while those committed
                    // earlier stay.
                    db::WorkUnit unidade(*banco, QStringLiteral("email_transportadora"));
                    // Reopening runs NEXTVAL again; without it the second address would reuse the
                    // first one's id.
                    sequencia.Close();
                    sequencia.Open();
                    const double idNotificacao = sequencia.Fields(0).AsFloat();
                    insere.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsFloat(idNotificacao);
                    insere.ParamByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO"))
                        .SetValue(autoTexto.FieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).Value());
                    insere.ParamByName(QStringLiteral("TIPO")).SetAsString(QStringLiteral("E"));
                    insere.ParamByName(QStringLiteral("REMETENTE"))
                        .SetAsString(dados.FieldByName(QStringLiteral("REMETENTE")).AsString());
                    insere.ParamByName(QStringLiteral("DESTINATARIO"))
                        .SetAsString(dados.FieldByName(QStringLiteral("DESTINO")).AsString());
                    insere.ParamByName(QStringLiteral("ASSUNTO")).SetAsString(assunto);
                    insere.ParamByName(QStringLiteral("TABELA"))
                        .SetAsString(QStringLiteral("KORDA_NFE.NOTA_FISCAL"));
                    insere.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
                    insere.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
                    insere.ParamByName(QStringLiteral("MENSAGEM")).SetAsMemo(corpo);
                    insere.ExecSQL();
                    if (anexos) {
                        // The optional tells files not yet made from a result that is an empty
                        // list. If making them throws, it stays unset and the next address tries
                        // again.
                        if (!arquivos)
                            arquivos = anexos(chaves);
                        for (const TAnexoEmailTransportadora& a : *arquivos) {
                            anexo.ParamByName(QStringLiteral("ID_NOTIFICACAO")).SetAsFloat(idNotificacao);
                            anexo.ParamByName(QStringLiteral("ANEXO")).SetAsBlob(a.conteudo);
                            anexo.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(a.nome);
                            anexo.ExecSQL();
                        }
                    }
                    // enviado is set after the commit, so a failed commit does not count as sent.
                    unidade.commit();
                    enviado = true;
                } catch (const std::exception&) {
                    // The error stays with this address; the loop continues with the next one.
                    m_nucleo.exibirLog(
                        QStringLiteral(
                            "Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário"),
                        Qt::black);
                }
            }
            if (enviado)
                m_nucleo.exibirLog(QStringLiteral("E-mail do Romaneio (") + numero(romaneio) +
                                       QStringLiteral(") enviado para Transportadora (") + numero(carrier) +
                                       QStringLiteral(")."),
                                   Qt::black);
        }
        // The next row opens a fresh group. Without the two clears its mail would repeat the
        // invoices and files of the one before.
        emGrupo = false;
        contador = 0;
        lista.clear();
        chaves.clear();
    }
    m_nucleo.exibirLog(QStringLiteral("Envio de email para Transportadora finalizado."), Qt::black);
}
