#pragma once

#include "../invoice_editor/EditorFixture.h"

#include "hostdb/StandIns.h"
#include "hostdb/TitulosDemoData.h"
#include "hostdb/TitulosNotaDemoData.h"
#include "module/invoice_editor/U_Nota_Entrada_Contrato.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "platform/db/Routines.h"
#include "platform/rtl/FormatFloat.h"

#include <QToolButton>

#include <vector>

using namespace Qt::StringLiterals;

// The demo invoices with the payables' demo rows: invoice 2 (88231,
// supplier 102) has its titles 88231/1 (960.00, entry + 30) and 88231/2
// (960.00, entry + 60) and the advance ADT-0042 (5,000.00, 1,200.00 applied,
// due before them); contract 701 of supplier 102 has the open instalments
// CT701/1 and CT701/2 (1,500.00 each); category 21 is of contract expenses.
class TitulosTest : public EditorTest {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        EditorTest::SetUp();
        hostdb::fillTitulosDemoData(*banco);
        hostdb::fillTitulosNotaDemoData(*banco);
        std::vector<rtl::Variant> empresa{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()), u"KORDA.PKG_KORDA.SET_EMPRESA"_s,
                                  empresa);
    }

    void TearDown() override
    {
        hostdb::registerStandIns();
        EditorTest::TearDown();
    }

    static TNota_Entrada_Titulos& T(TF_Nota_Entrada_Detalhe_Novo& f) { return *f.Titulos; }

    double Chave(const char* numero)
    {
        return Valor(u"SELECT SEQUENCIAL_TITULO_PAGAR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '"_s +
                     QString::fromUtf8(numero) + u"'"_s)
            .toFloat();
    }

    // The payables tab of the shown editor, on the row of a title.
    void NaAba(TF_Nota_Entrada_Detalhe_Novo& f, const char* numero = nullptr)
    {
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        if (!numero)
            return;
        ASSERT_TRUE(f.Q_Titulo_Pagar.Locate(u"NUMERO_TITULO"_s, {rtl::Variant(QString::fromUtf8(numero))}));
    }

    QStringList Numeros(TF_Nota_Entrada_Detalhe_Novo& f)
    {
        QStringList numeros;
        db::Query& q = f.Q_Titulo_Pagar;
        for (q.First(); !q.Eof(); q.Next())
            numeros << q.FieldByName(u"NUMERO_TITULO"_s).AsString() + u"="_s +
                           rtl::FormatFloat(u",0.00", q.FieldByName(u"VALOR_TITULO"_s).AsFloat());
        return numeros;
    }

    // The buttons add, modify, delete: which are enabled.
    static QString Botoes(TF_Nota_Entrada_Detalhe_Novo& f)
    {
        QString s;
        for (QToolButton* b : {T(f).b_add_vencimento, T(f).b_modifica_vencimento, T(f).b_exclui_vencimento})
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }

    // Carrier 102 with a plan (shares and days) and the criterion, invoice 2
    // a freight invoice without payables, the closing of freight in force.
    void PlanoTransportadora(std::initializer_list<std::pair<double, int>> parcelas, const char* criterio)
    {
        Executa("UPDATE KORDA.CONFIG_KORDA SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
        Executa(
            "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        banco->Execute(u"INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                       u"ID_ENTIDADE, ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS) "
                       u"VALUES (2, 'EMBALAGENS PANTANAL S/A', 9102, 5, '"_s +
                       QString::fromUtf8(criterio) + u"')"_s);
        int numero = 0;
        for (const auto& [percentual, dias] : parcelas)
            banco->Execute(u"INSERT INTO KORDA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, "
                           u"NUMERO, PERCENTUAL, DIAS_VENCIMENTO) VALUES (5, "_s +
                           QString::number(++numero) + u", "_s + QString::number(percentual) + u", "_s +
                           QString::number(dias) + u")"_s);
    }

    void SemTitulos()
    {
        Executa("DELETE FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        Executa("DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    }
};
