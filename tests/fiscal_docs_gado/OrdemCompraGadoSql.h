/*
 * Supplies the SQL rows, refusal texts and ticking step that the manager and native tests have in
 * common. The functions return statements and do not run them; the caller executes them in list
 * order. OrdemCompraGadoSql goes first, because the apuration and guide rows refer to its batch 43
 * and order 40 by fixed ids. The dates must agree as well: batch and apuration are both on
 * 05/12/2026.
 */
#pragma once

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Cattle purchase order 40 of company 1 and its settlements: 41 closed,
// with its entry NF-e 11 (authorised), complement 12 (typing) and outgoing
// return 13 (typing); 42 still open, with the entry NF-e 14 (typing, not
// listed) and 15 (cancelled). Settlement 41's slaughter batch 43 was
// slaughtered on 05/12/2026.
inline QStringList OrdemCompraGadoSql()
{
    // Each arg() call fills the lowest marker still left, so the calls must follow the order id,
    // state, number, document type, total, sequence. The first note becomes id 701, state 'A',
    // number 11, type 0, total 52340.5, sequence 8001. Totals are passed as text so that they
    // reach the SQL exactly as written, with a decimal point.
    const QString nota = QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, ORIGEM, "
        "SEQUENCIAL_NOTA, USUARIO_CRIACAO, DATA_SAIDA_ENTRADA) VALUES (%1, 1, '%2', 1, 50, 'NFE', '1', %3, "
        "%4, "
        "%5, 'FE', %6, 'DEMO', TO_DATE('10/12/2026', 'DD/MM/YYYY'))");
    // Settlements refer to notes by SEQUENCIAL_NOTA, not by id. Entries go through
    // ACERTO_NOTA_FISCAL, as 41 to 8001 and 8002, while the return hangs on the settlement's own
    // SEQ_NOTA_SAIDA_DEVOLUCAO, 8003. Changing a sequence in one place breaks the link and drops
    // the note from the order.
    return {
        QStringLiteral("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) "
                       "VALUES (40, 1)"),
        QStringLiteral("INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SITUACAO, "
                       "SEQ_NOTA_SAIDA_DEVOLUCAO) VALUES (41, 40, 'F', 8003), (42, 40, 'A', NULL)"),
        nota.arg(701).arg(QStringLiteral("A")).arg(11).arg(0).arg(QStringLiteral("52340.5")).arg(8001),
        nota.arg(702).arg(QStringLiteral("D")).arg(12).arg(0).arg(QStringLiteral("1200")).arg(8002),
        nota.arg(703).arg(QStringLiteral("D")).arg(13).arg(1).arg(QStringLiteral("300")).arg(8003),
        nota.arg(704).arg(QStringLiteral("D")).arg(14).arg(0).arg(QStringLiteral("10")).arg(8004),
        nota.arg(705).arg(QStringLiteral("C")).arg(15).arg(0).arg(QStringLiteral("20")).arg(8005),
        QStringLiteral("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) "
                       "VALUES (41, 8001, 'F'), (41, 8002, 'P'), (42, 8004, 'F'), (42, 8005, 'F')"),
        QStringLiteral("INSERT INTO KORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA) "
                       "VALUES (43, TO_DATE('05/12/2026', 'DD/MM/YYYY'))"),
        QStringLiteral("INSERT INTO KORDA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (41, 43)"),
    };
}

// The SIG/SIF apuration of 05/12/2026 with batch 43, closed or not, in a
// state ('A' reopened).
inline QStringList ApuracaoAbateSql(bool fechada, const QString& situacao)
{
    // `fechada` decides the closing date and `situacao` the state, independently, so contradictory
    // pairs can be tested. (true, "A") gives the date 06/12/2026 with 'A'; (false, "F") gives NULL
    // with 'F'. A null QString yields SQL NULL, whereas an empty one would yield ''.
    return {
        QStringLiteral("INSERT INTO KORDA_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_ABATE, "
                       "FECHAMENTO_DATA, SITUACAO) VALUES (44, TO_DATE('05/12/2026', 'DD/MM/YYYY'), %1, %2)")
            .arg(fechada ? QStringLiteral("TO_DATE('06/12/2026', 'DD/MM/YYYY')") : QStringLiteral("NULL"),
                 situacao.isNull() ? QStringLiteral("NULL") : u'\'' + situacao + u'\''),
        QStringLiteral("INSERT INTO KORDA_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, "
                       "ID_LOTE_ABATE) VALUES (44, 43)"),
    };
}

// The company asks for the ICMS collection guides; the order has `guias`.
inline QStringList GuiaRecolhimentoSql(int guias)
{
    // The parameter row is returned even for zero guides, which gives the case of a company that
    // asks for guides and an order that has none.
    QStringList sql{QStringLiteral("INSERT INTO KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, "
                                   "INFORMAR_GUIA_RECOLHIMENTO) VALUES (1, 1)")};
    // The marker %1 occurs twice and one arg() fills both: i = 2 gives id 2 and number 'G2'. Ids
    // start at 1 on each call.
    for (int i = 1; i <= guias; ++i)
        sql << QStringLiteral(
                   "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                   "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (%1, 40, 'G%1')")
                   .arg(i);
    return sql;
}

// Kept as UTF-16 literals and turned into QString by the tests; the wording, including the closing
// ".!", is what the dialog script is told to expect.
inline constexpr char16_t TextoApuracaoFechada[] =
    u"Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. "
    u"Caso seja necessário reabra a apuração.!";
inline constexpr char16_t TextoGuiaRecolhimento[] =
    u"Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
    u"Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir "
    u"com o cancelamento.";

// "Desmarcar Todos", then the tick of the authorised entry NF-e (701).
template <class Tela> void MarcaSomenteAAutorizada(Tela& t)
{
    // The form opens with the notes in typing state already ticked, 702 and 703, so they are
    // cleared first; otherwise they would be part of the selection to cancel.
    t.b_DesmarcarTodos->click();
    db::Query& q = t.nucleo().Q_OrdemCompra();
    // Locate moves the cursor to 701, and Edit, SetValue and Post then act on that current row.
    EXPECT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(701)}));
    q.Edit();
    q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
    q.Post();
}
