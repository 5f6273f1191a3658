/*
 * Checks the rows a user selected before an operation on fiscal documents starts. The simple
 * checks share one loop driven by a table of rules, while cancellation, notes and undoing the
 * billing have loops of their own. Each check walks the query to its end or to the first blocking
 * row, puts it back on the first row, and only then refuses with a message and an abort. A normal
 * return therefore means that the selection passed.
 */
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"

#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QStringList>

#include <stdexcept>

namespace {

const QString SelecioneNota = QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");
const QString SelecioneCTe = QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ");

// Does not return: the abort unwinds the caller, so code after a refusal runs only when the test
// before it passed.
[[noreturn]] void recusa(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
    rtl::Abort();
}

QString texto(db::Query& q, const QString& campo)
{
    return q.FieldByName(campo).AsString();
}

// A check's exemption: any failure to read it counts as none.
template <typename F> bool isencao(F&& leitura)
{
    // Failing to read an exemption must not grant it: a standard exception gives false and the row
    // stays subject to the check.
    try {
        return leitura();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The entries are positional: check, first letter only, accepted letters, contingency accepted,
// text before the numbers, text after them, and message for an empty selection. The table is built
// on the first call and lives until the program ends, so references into it stay valid.
const std::vector<TRegraSelecao>& regrasSelecao()
{
    static const std::vector<TRegraSelecao> regras{
        {TVerificacaoSelecao::ExportaXml, true, QStringLiteral("AC"), false, QStringLiteral("A(s) nota(s) "),
         QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas "
                        "fiscais Autorizadas ou Canceladas! "),
         SelecioneNota},
        {TVerificacaoSelecao::ReenviarEmail, true, QStringLiteral("AC"), false,
         QStringLiteral("Para a(s) nota(s) "),
         QStringLiteral(
             " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
             "notas fiscais Autorizadas ou Canceladas! "),
         SelecioneNota},
        {TVerificacaoSelecao::ExportaXMLCTe, true, QStringLiteral("AC"), false,
         QStringLiteral("A(s) CTe(s) "),
         QStringLiteral(" selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes "
                        "Autorizadas ou Canceladas! "),
         SelecioneCTe},
        {TVerificacaoSelecao::ReenviarEmailCTe, true, QStringLiteral("AC"), false,
         QStringLiteral("Para a(s) cte(s) "),
         QStringLiteral(
             " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
             "CTes Autorizadas ou Canceladas! "),
         SelecioneCTe},
        {TVerificacaoSelecao::Autorizada, false, QStringLiteral("A"), true,
         QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) "),
         QStringLiteral(" pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou "
                        "Emitidas em Contingência! "),
         SelecioneNota},
        {TVerificacaoSelecao::CancelamentoCTe, false, QStringLiteral("A"), false,
         QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) "),
         QStringLiteral(" pois somente é permitido o cancelamento de CTe Autorizadas! "), SelecioneCTe},
    };
    return regras;
}

// Each check passed to verificaSelecao needs its row in the table; without one this raises a
// logic_error instead of letting the selection through.
const TRegraSelecao& regraSelecao(TVerificacaoSelecao verificacao)
{
    for (const TRegraSelecao& r : regrasSelecao())
        if (r.verificacao == verificacao)
            return r;
    throw std::logic_error("selection check without a rule");
}

bool selecaoAceita(const TRegraSelecao& regra, const QString& situacao, int formaEmissao)
{
    // Only the first letter counts here: with "AC", both "A" and "Autorizada" pass, and an empty
    // situation is refused.
    if (regra.somentePrimeiraLetra)
        return !situacao.isEmpty() && regra.aceitas.contains(situacao.at(0));
    if (situacao == regra.aceitas)
        return true;
    // Contingency lets a draft or a document in processing pass when its emission form is not 1:
    // "P" with form 4 is accepted, "P" with form 1 is not.
    return regra.aceitaContingencia && (situacao == u"D" || situacao == u"P") && formaEmissao != 1;
}

// Collects the numbers of all refused rows first, so that one message names them together: "10"
// and "12" appear as "10,12" between the rule's two texts.
void verificaSelecao(TVerificacaoSelecao verificacao, db::Query& selecao)
{
    const TRegraSelecao& regra = regraSelecao(verificacao);
    QStringList fora;
    int contador = 0;
    // Starts at the query's current row, without going to the first one: rows before it are not
    // checked, and a query already at its end counts as empty.
    for (; !selecao.Eof(); selecao.Next()) {
        if (!selecaoAceita(regra, texto(selecao, QStringLiteral("SITUACAO")),
                           selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger()))
            fora << texto(selecao, QStringLiteral("NUMERO_DOCUMENTO"));
        ++contador;
    }
    // Must come before the refusals, which leave the function: the query is then back on its first
    // row for the caller in either case.
    selecao.First();
    if (!fora.isEmpty())
        recusa(regra.prefixo + fora.join(u',') + regra.sufixo);
    if (contador == 0)
        recusa(regra.vazia);
}

void verificaSelecaoExportaXml(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::ExportaXml, selecao);
}

void verificaSelecaoReenviarEmail(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::ReenviarEmail, selecao);
}

void verificaSelecaoExportaXMLCTe(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::ExportaXMLCTe, selecao);
}

void verificaSelecaoReenviarEmailCTe(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::ReenviarEmailCTe, selecao);
}

// Of the checks in the table, the only one that also takes documents in contingency.
void verificaSelecaoAutorizada(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::Autorizada, selecao);
}

void verificaSelecaoCancelamentoCTe(db::Query& selecao)
{
    verificaSelecao(TVerificacaoSelecao::CancelamentoCTe, selecao);
}

// Returns "1" as soon as one counted row has TIPO_DOCUMENTO "1", otherwise "0". Like
// verificaSelecao it starts at the current row. The two marks of nucleo are only read here, so
// they must hold their values by the time the loop ends.
QString verificaSelecaoCancelamento(const EdocManagerCore& nucleo, db::Query& selecao)
{
    QString tipoDocumento = QStringLiteral("0");
    QStringList fora;
    int contador = 0;
    for (; !selecao.Eof(); selecao.Next()) {
        const QString numero = texto(selecao, QStringLiteral("NUMERO_DOCUMENTO"));
        // Such a row gets its own message and is left out of the count, the state test and the
        // document type, while the others go on. If no other row remains, the count is 0 and the
        // check ends as for an empty selection.
        if (nucleo.VerificaBO(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger())) {
            // The number is padded to eight digits, "123" becoming "00000123"; a longer one is not
            // cut.
            ui::MessageDlg(
                QStringLiteral("Nota fiscal [") + numero.rightJustified(8, u'0') +
                    QStringLiteral("] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"),
                ui::mtInformation, ui::mbOK);
            continue;
        }
        if (texto(selecao, QStringLiteral("SITUACAO")) != u"A")
            fora << numero;
        if (texto(selecao, QStringLiteral("TIPO_DOCUMENTO")) == u"1")
            tipoDocumento = QStringLiteral("1");
        ++contador;
    }
    selecao.First();
    if (!fora.isEmpty())
        recusa(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) ") + fora.join(u',') +
               QStringLiteral(" pois somente é permitido o cancelamento de notas fiscais Autorizadas! "));
    if (contador == 0)
        recusa(SelecioneNota);
    // The marks concern the operation as a whole, so they are tested after the rows, and the first
    // one set gives the message.
    if (nucleo.V_ValidaSigSifApuracaoFechamentoAbate)
        recusa(
            QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa "
                           "de Abate SIGSIF. Caso seja necessário reabra a apuração.!"));
    if (nucleo.V_ExistGuiaRecolhimento)
        recusa(QStringLiteral("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) "
                              "possui(em) Guia(s) de Recolhimento de ICMS vinculada(s). Deverá excluir todas "
                              "as Guia Recolhimento ICMS Antes de prosseguir com o cancelamento."));
    return tipoDocumento;
}

void verificaSelecaoObservacoes(db::Query& selecao)
{
    int total = 0, foraDigitacao = 0, canceladas = 0;
    // Goes to the first row itself, so the position in which the query arrives does not matter.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const QString situacao = texto(selecao, QStringLiteral("SITUACAO"));
        ++total;
        // Each comparison adds 0 or 1; a cancelled row raises both counts.
        foraDigitacao += situacao != u"D";
        canceladas += situacao == u"C";
    }
    selecao.First();
    if (total == 0)
        recusa(QStringLiteral("Selecione uma nota para prosseguir!"));
    if (foraDigitacao > 0 && canceladas == 0)
        recusa(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"));
}

// Rows in state "D" pass at once; another state needs one of three exemptions. The tab changes
// only the wording of the messages, and Viagem shares the CT-e texts.
void verificaSelecaoFaturamento(db::Query& selecao, TAbaEdoc aba)
{
    const bool mdfe = aba == TAbaEdoc::MDFe;
    const bool cte = aba == TAbaEdoc::CTe || aba == TAbaEdoc::Viagem;
    bool bloqueia = false;
    int total = 0;
    // One blocking row settles the result, so the loop stops there. total then counts only the
    // rows visited, which is enough to tell an empty selection.
    for (selecao.First(); !selecao.Eof() && !bloqueia; selecao.Next()) {
        ++total;
        if (texto(selecao, QStringLiteral("SITUACAO")) == u"D")
            continue;
        // A sequence above 0 in SEQUENCIAL_PEDIDO_FATURADO for this note exempts the row.
        const bool faturadaDePedido = isencao([&selecao] {
            return BuscaValorCampo(QStringLiteral("KORDA_MAT.NOTA_SAIDA"),
                                   QStringLiteral("SEQUENCIAL_PEDIDO_FATURADO"),
                                   QStringLiteral("ID_NOTA_FISCAL"), QString(),
                                   selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value())
                       .toFloat() > 0;
        });
        const bool cteTerceiro = isencao([&selecao] {
            // FindField may give null: a selection query without this column, or without REENTREGA
            // below, simply has no such exemption.
            db::Field* f = selecao.FindField(QStringLiteral("CTE_IMPORTADO_TERCEIRO"));
            return f && f->AsInteger() == 1;
        });
        const bool reentrega = isencao([&selecao] {
            db::Field* f = selecao.FindField(QStringLiteral("REENTREGA"));
            return f && f->AsString() == u"Sim";
        });
        // Any one exemption is enough; the row blocks only when all three are false.
        bloqueia = !faturadaDePedido && !cteTerceiro && !reentrega;
    }
    // Restores the position before either refusal, also after a loop that stopped early.
    selecao.First();
    if (total == 0)
        recusa(mdfe  ? QStringLiteral("Selecione um MDFe para processeguir!")
               : cte ? QStringLiteral("Selecione um CTe para prosseguir!")
                     : QStringLiteral("Selecione uma nota para prosseguir!"));
    if (bloqueia)
        recusa(mdfe  ? QStringLiteral("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!")
               : cte ? QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!")
                     : QStringLiteral(
                           "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"));
}
