/*
 * Checks the lookups of an invoice item's asset data and the rules for its cost rows: which
 * accounts, cost objects, assets and work orders are offered, filled in, accepted or refused. A
 * test first arranges categories, accounts and links by SQL, then opens the steel sheet's form,
 * and NovaLinha goes on to the detail form of a new cost row. Lookup forms are queued in the
 * script and answered in callbacks, nested as the forms are on screen. The item is dropped at the
 * end, so rows found in the table afterwards were stored by the detail form.
 */
#include "tests/invoice_items/AvisoRateio.h"
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Detalhe = TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;

// The values column `coluna` of a lookup offers.
QStringList Oferecidos(db::Query& q, int coluna)
{
    // Leaves the query past its last row, so a caller that needs a current row must position it
    // again, as Escolhe does with First.
    QStringList valores;
    for (q.First(); !q.Eof(); q.Next())
        valores << q.Fields(coluna).AsString();
    return valores;
}

// Accepts the lookup's row where column `coluna` holds `valor`.
template <class Pesquisa> void Escolhe(Pesquisa& p, int coluna, const QString& valor)
{
    // Stops on the matching row, because OK accepts the row the query stands on. Codes are
    // compared as text. Without a match no button is pressed, and the failure lists what was
    // offered and the first two column names, which shows a wrong column index.
    for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
        if (p.Query.Fields(coluna).AsString() == valor) {
            p.B_OK->click();
            return;
        }
    ADD_FAILURE() << "not offered: " << valor.toStdString() << " among "
                  << Oferecidos(p.Query, coluna).join(u',').toStdString() << " ("
                  << p.Query.Fields(0).FieldName().toStdString() << ", "
                  << p.Query.Fields(1).FieldName().toStdString() << ")";
}

// Invoice 2's steel sheet (800002, 200 kg, goods 1320, IPI 66) with a cost
// row of 660 (half of it left), its asset 5001 and its location in cost
// object 40; the demo's brands (7 WEG, 8 SIEMENS), their models and the
// locations 1 (no cost object), 2 (40) and 3 (41); a written-off asset.
class ItemContasOrdensTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', "
                "'DEMO')");
        hostdb::fillSubRegistrosDemoData(*banco);
        hostdb::fillItemFormDemoData(*banco);
        // The demo's cost row must exist before this update. 660 is half of the goods' 1320, so a
        // new row has the other 660 to take, and saving it makes the distribution agree with the
        // item.
        Executa(
            "UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 660 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA "
            "= 940001");
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        // Written off 30 days ago: a row the asset lookup must leave out.
        Executa(
            "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, DATA_BAIXA) VALUES "
            "(940009, '5009', 'BALANÇA ANTIGA', 1, TRUNC(SYSDATE) - 30)");
        // The family and group of the item's material, which the account rules of several tests
        // refer to.
        Executa("UPDATE KORDA_MAT.MATERIAL SET CODIGO_FAMILIA = 10, CODIGO_GRUPO = 1 WHERE CODIGO_MATERIAL = "
                "1001");
        Executa("INSERT INTO KORDA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (10, 1, 'CHAPAS')");
    }

    // The item no longer applied at once: its distribution follows the category.
    void SemAplicacaoDireta()
    {
        // Must run before the item is opened, as the form reads item and category when it loads.
        Executa(
            "UPDATE KORDA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1");
    }

    // `aviso`: the cost-distribution warning the dropped item gives, if any.
    void FechaSemGravar(Item& f, ui::testing::DialogScript& script, const QString& aviso = {})
    {
        // Queued in the order in which the close raises them: the question, then the warning about
        // the rows.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        if (!aviso.isEmpty())
            script.expect(aviso).ofType(ui::mtWarning);
        f.B_Sair->click();
    }

    // The warning the item of `NovaLinha` gives when it is dropped.
    QString avisoNovaLinha;

    // Adds a cost row to the steel sheet, where `acao` works in the detail form.
    void NovaLinha(ui::testing::DialogScript& script, const std::function<void(Item&, Detalhe&)>& acao)
    {
        // The nesting follows the screen: the item opens, the click on its add button opens the
        // detail form, and `acao` runs while that is open. If `acao` saved the row, the detail
        // form has ended and the rows add up to 660 + 660 = 1320, so the item is dropped without a
        // warning. If not, the row is discarded here, 660 remain, and the test must have set
        // avisoNovaLinha to kRateio660 before this call.
        AbreItem(2, 800002, script, [&](Item& f) {
            script.expectForm<Detalhe>([&](Detalhe& d) {
                acao(f, d);
                if (!d.modalEnded()) {
                    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
                    d.B_Sair->click();
                }
                return ui::mrNone;
            });
            f.b_add_obj_custo_empenho->click();
            FechaSemGravar(f, script, avisoNovaLinha);
        });
        EXPECT_EQ(script.pending(), 0u);
    }

    int Linhas(const char* sql) { return Valor(sql).toInt(); }
};

QToolButton* Botao(QWidget& f, const char* nome)
{
    auto* b = f.findChild<QToolButton*>(QString::fromUtf8(nome));
    EXPECT_NE(b, nullptr) << nome;
    return b;
}

// A lookup shows the code a user knows, while the item may keep another key: choosing brand 8
// writes ID_MARCA_BEM 71, and asset 5001 writes ID_AGREGADO 940001. The description is compared
// too, since it is filled in along with the key.
TEST_F(ItemContasOrdensTest, AssetDataLookupsWriteTheItemAndRunTheirExits)
{
    struct Caso {
        const char* botao;
        int coluna; // of the code in the rows offered
        const char* escolha;
        const char* campo;
        const char* valor;
        const char* campoDescricao;
        QString descricao;
    };
    const Caso casos[] = {
        {"SpeedButton9", 1, "5001", "ID_AGREGADO", "940001", "DESC_AGREGADO",
         u"CHAPA DE AÇO - REFORÇO DA ESTRUTURA DA CÂMARA FRIA"_s},
        {"SpeedButton7", 1, "41", "CODIGO_OBJETO_CUSTO_BEM", "41", "DESCRICAO_OBJETO_CUSTO_BEM",
         u"FROTA PRÓPRIA"_s},
        {"SpeedButton3", 0, "40", "ID_CATEGORIA_BEM", "40", "DESCRICAO_CATEGORIA_BEM",
         u"MÁQUINAS E EQUIPAMENTOS"_s},
        {"B_Marca", 0, "8", "ID_MARCA_BEM", "71", "DESCRICAO_MARCA_BEM", u"SIEMENS"_s},
        {"SpeedButton6", 0, "1", "RESPONSAVEL_BEM", "1", "RESPONSAVEL_BEM", u"1"_s},
    };
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.botao);
            script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
                // Written-off assets are not offered.
                EXPECT_FALSE(Oferecidos(p.Query, c.coluna).contains(u"5009"_s));
                Escolhe(p, c.coluna, QString::fromUtf8(c.escolha));
                return ui::mrNone;
            });
            Botao(f, c.botao)->click();
            EXPECT_EQ(f.MainTable->FieldByName(QString::fromUtf8(c.campo)).AsString(),
                      QString::fromUtf8(c.valor));
            EXPECT_EQ(f.MainTable->FieldByName(QString::fromUtf8(c.campoDescricao)).AsString(), c.descricao);
        }
        // F3 on the brand's edit opens its lookup as well.
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
            Escolhe(p, 0, u"7"_s);
            return ui::mrNone;
        });
        // The key goes to the edit itself, so this covers the shortcut apart from the button
        // clicked above.
        f.DBEdit25->setFocus();
        QTest::keyClick(f.DBEdit25, Qt::Key_F3);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_MARCA_BEM"_s).AsString(), u"WEG"_s);
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Locations follow the item's cost object while it may be typed, else the
// cost objects its location rows hold; models follow the brand.
TEST_F(ItemContasOrdensTest, LocationAndModelLookupsAreRestrictedByTheItem)
{
    // A return from repair types the asset's cost object.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OPERACAO_CONTROLE_PATRIMONIAL = 'R'");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        // No brand: there are no models to offer, and no lookup opens.
        f.SpeedButton4Click();
        // No form was queued for this call, so the missing model also shows that nothing was
        // chosen.
        EXPECT_TRUE(f.MainTable->FieldByName(u"CODIGO_MODELO_BEM"_s).IsNull());

        // Cost object 41 allows location 3, which belongs to it, and location 1, which has none.
        // Location 2 belongs to 40 and is left out.
        f.MainTable->FieldByName(u"CODIGO_OBJETO_CUSTO_BEM"_s).SetAsInteger(41);
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(Oferecidos(p.Query, 1), (QStringList{u"1"_s, u"3"_s}));
            Escolhe(p, 1, u"3"_s);
            return ui::mrNone;
        });
        Botao(f, "SpeedButton5")->click();
        EXPECT_EQ(f.MainTable->FieldByName(u"ID_LOCAL_BEM"_s).AsInteger(), 3);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_LOCAL_BEM"_s).AsString(), u"GARAGEM"_s);
        // A disabled edit means the cost object cannot be typed, so the item's location rows
        // decide. They hold 40, and the offer changes from 1 and 3 to 1 and 2 although the field
        // still says 41.
        f.DBEdit23->setEnabled(false);
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(Oferecidos(p.Query, 1), (QStringList{u"1"_s, u"2"_s}));
            return ui::mrCancel;
        });
        f.SpeedButton5Click();

        // The brand's exit must run before the models are looked up, as setting the field alone
        // does not resolve the brand. The model offered as 2 is stored under its key 81.
        f.MainTable->FieldByName(u"CODIGO_MARCA_BEM"_s).SetAsInteger(8);
        f.DBEdit25Exit(f.DBEdit25);
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(Oferecidos(p.Query, 0), QStringList{u"2"_s});
            Escolhe(p, 0, u"2"_s);
            return ui::mrNone;
        });
        Botao(f, "SpeedButton4")->click();
        EXPECT_EQ(f.MainTable->FieldByName(u"ID_MODELO_BEM"_s).AsInteger(), 81);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_MODELO_BEM"_s).AsString(), u"SIMOTICS"_s);
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// A transfer's switch clears the instalment count; the show puts back the stored one.
TEST_F(ItemContasOrdensTest, ShowKeepsTheStoredInstalmentCount)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OPERACAO_CONTROLE_PATRIMONIAL = 'T'");
    // Twelve instalments of 0,25 make up the credit of 3, so the stored count, the rows and the
    // credit agree before the form opens.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET GERAR_CIAP_BEM = 1, VALOR_BASE_CIAP_BEM = 3, "
            "NUMERO_PARCELA_CIAP_BEM = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    // QString::arg replaces both places of %1, so the key and the instalment number run from 1 to
    // 12 together.
    for (int i = 1; i <= 12; ++i)
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, "
                           "SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA, VALOR) VALUES (%1, 800002, %1, 0.25)")
                .arg(i));
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        EXPECT_TRUE(ui::isShown(f.edtNumeroParcelaCiap));
        EXPECT_EQ(f.MainTable->FieldByName(u"NUMERO_PARCELA_CIAP_BEM"_s).AsInteger(), 12);
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Commitment 4102 stands for account 41, which has no cost centre here, and 4101 for account 40,
// which starts with cost object 40 as its only one. The same detail row goes through the rules in
// turn, and rows are added to the tables while the form is open, so the handlers must read them
// again at each exit or save.
TEST_F(ItemContasOrdensTest, UnifiedChartAccountRulesOfACostRow)
{
    SemAplicacaoDireta();
    Executa("UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = 1");
    Executa("UPDATE KORDA_FIS.CONTA_CONTABIL SET POSSUI_CENTRO_CUSTO = 0 WHERE CODIGO_CONTA_CONTABIL = 41");
    Executa("INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            "VALUES (40, 40)");
    Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
            "(94042, 'ADMINISTRAÇÃO', 1)");
    ui::testing::DialogScript script;
    NovaLinha(script, [&](Item& f, Detalhe& d) {
        db::Query& linha = f.Q_Objeto_Custo_Empenho;
        db::Field& objeto = linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
        // Types a commitment the way a user would leave it: the exit handler applies the account's
        // rules to the cost object.
        const auto conta = [&](int empenho) {
            linha.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(empenho);
            d.DBEdit2Exit(d.DBEdit2);
        };
        // An account without cost centre takes the cost object away and locks it.
        objeto.SetAsInteger(41);
        // The cost object was filled just before, so the null shows that it was really taken away.
        conta(4102);
        EXPECT_TRUE(objeto.IsNull());
        EXPECT_TRUE(ui::isReadOnly(d.DBEdit1));
        EXPECT_FALSE(d.b_objeto_custo->isEnabled());
        // Its only cost object is filled in and locked.
        conta(4101);
        EXPECT_EQ(objeto.AsInteger(), 40);
        EXPECT_EQ(linha.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s).AsString(), u"MANUTENÇÃO INDUSTRIAL"_s);
        EXPECT_TRUE(ui::isReadOnly(d.DBEdit1));
        // With several, the cost object is typed, and must be one of them.
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            "VALUES (40, 41)");
        // The same commitment again: now that account 40 has two cost objects, the exit must
        // unlock what it locked before.
        conta(4101);
        EXPECT_FALSE(ui::isReadOnly(d.DBEdit1));
        EXPECT_TRUE(d.b_objeto_custo->isEnabled());
        // An active cost object, but not one of the two linked to account 40, so the save refuses
        // it. The detail form stays open with the row, which is corrected and saved further down.
        objeto.SetAsInteger(94042);
        script
            .expect(u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s)
            .ofType(ui::mtError);
        d.B_Grava->click();
        EXPECT_FALSE(d.modalEnded());
        // An account that gained child accounts is no longer a destination.
        objeto.SetAsInteger(41);
        // Account 410101 names 4101 as its parent. The row itself is valid again with cost object
        // 41, so the refusal comes from the account alone, and the save passes once the child is
        // deleted.
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
            "DESCRICAO) VALUES (94049, 1, 410101, 4101, 'PEÇAS')");
        script
            .expect(
                u"Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                u"necessário configurá-la no cadastro de Plano de Contas! "_s)
            .ofType(ui::mtError);
        d.B_Grava->click();
        EXPECT_FALSE(d.modalEnded());
        Executa("DELETE FROM KORDA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 94049");
        d.B_Grava->click();
    });
    // The test never sets a value: 660 is what the new row proposed, 1320 less the 660 already
    // distributed.
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002 AND CODIGO_EMPENHO = 4101 AND CODIGO_OBJETO_CUSTO = 41 AND VALOR = 660"),
        1);
}

// A referenced invoice restricts the accounts to those of its related
// invoices' distribution (1) or to its material's stock-expense account (2).
TEST_F(ItemContasOrdensTest, ReferencedInvoiceRestrictsTheAccounts)
{
    // No row is saved in these cases, so the distribution stays at 660 when the item is dropped.
    avisoNovaLinha = kRateio660;
    SemAplicacaoDireta();
    Executa("UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = 1");
    // Sets the two sources apart: related invoice 7 was distributed to account 41, which is
    // commitment 4102, while the material's group has account 40, commitment 4101, as its stock
    // expense. The account offered thus tells which rule was used.
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_CONTA_CONTABIL, VALOR) VALUES (1, 7, 41, 100)");
    Executa("INSERT INTO KORDA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_FAMILIA, CODIGO_GRUPO, "
            "CONTA_DESPESA_ESTOQUE) VALUES (1, 10, 1, 40)");
    struct Caso {
        const char* nome;
        const char* documento; // the related document's column
        QStringList contas;
    };
    const Caso casos[] = {
        {"not referenced", nullptr, {u"4101"_s, u"4102"_s}},
        {"related invoice", "NOTA_ENTRADA_RELACIONADA", {u"4102"_s}},
        {"related outgoing invoice", "NOTA_SAIDA_RELACIONADA", {u"4101"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the link of the case before, or a restriction would carry over to the next one.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS");
        // The column differs by case and a column name cannot be a parameter, so it is put into
        // the text; the null pointer of the first case means no link.
        if (c.documento)
            banco->Execute(
                QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                               "SEQUENCIAL_NOTA_ENTRADA, %1) VALUES (1, 2, 7)")
                    .arg(QString::fromUtf8(c.documento)));
        ui::testing::DialogScript script;
        NovaLinha(script, [&](Item& f, Detalhe& d) {
            script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                QStringList oferecidos = Oferecidos(p.Query, 1);
                // Sorted because the rule is about which accounts are offered, not their order.
                oferecidos.sort();
                EXPECT_EQ(oferecidos, c.contas);
                return ui::mrCancel;
            });
            d.b_empenho->click();
            // An account the rule leaves out is refused when typed.
            f.Q_Objeto_Custo_Empenho.FieldByName(u"CODIGO_EMPENHO"_s)
                .SetAsString(c.contas.first() == u"4101" ? u"4102"_s : u"4101"_s);
            // The number typed above is the one missing from a list of one account. When both
            // accounts are allowed there is nothing to refuse, so the exit is not run.
            if (c.contas.size() == 1) {
                script
                    .expect(
                        u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                        u"marcada como visível para o módulo financeiro! Verifique o cadastro de Conta "
                        u"Contábil!"_s)
                    .ofType(ui::mtWarning);
                EXPECT_THROW(d.DBEdit2Exit(d.DBEdit2), rtl::AbortException);
            }
        });
    }
}

// Under the unified chart a commitment takes only the account of its number
// in its own commitment group: an account of another group is neither
// offered, accepted when typed nor stored.
TEST_F(ItemContasOrdensTest, AccountOfAnotherCommitmentGroupIsRefused)
{
    SemAplicacaoDireta();
    Executa("UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = 1");
    // Account 41 moves to a new group while commitment 4102 stays in its own, so the number still
    // matches and the group no longer does.
    Executa("INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
            "(94041, 'INVESTIMENTOS', 'I')");
    Executa("UPDATE KORDA_FIS.CONTA_CONTABIL SET ID_GRUPO_EMPENHO = 94041 WHERE CODIGO_CONTA_CONTABIL = 41");
    ui::testing::DialogScript script;
    NovaLinha(script, [&](Item& f, Detalhe& d) {
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            // 4102 is missing from the lookup; the exit and the check used when storing must then
            // refuse it as well, each with its own message.
            EXPECT_EQ(Oferecidos(p.Query, 1), QStringList{u"4101"_s});
            return ui::mrCancel;
        });
        d.b_empenho->click();
        db::Query& linha = f.Q_Objeto_Custo_Empenho;
        linha.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4102);
        script
            .expect(u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                    u"marcada como visível para o módulo financeiro! Verifique o cadastro de Conta "
                    u"Contábil!"_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(d.DBEdit2Exit(d.DBEdit2), rtl::AbortException);
        script
            .expect(
                u"Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                u"É necessário configurá-la no cadastro de Plano de Contas! "_s)
            .ofType(ui::mtError);
        // Called directly, so this check is tested even though the exit has already refused the
        // number.
        EXPECT_THROW(d.ValidaContaContabil(linha), rtl::AbortException);
        // Back in the commitment's group the same account is stored.
        Executa("UPDATE KORDA_FIS.CONTA_CONTABIL SET ID_GRUPO_EMPENHO = 40 WHERE CODIGO_CONTA_CONTABIL = 41");
        // 4102 is not typed again: the refused attempts left it in the field, and with the group
        // restored the same exit and save accept it.
        d.DBEdit2Exit(d.DBEdit2);
        d.B_Grava->click();
        EXPECT_TRUE(d.modalEnded());
    });
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002 AND CODIGO_EMPENHO = 4102"),
        1);
}

// An item applied at once is charged to the commitments its material's group allows.
TEST_F(ItemContasOrdensTest, DirectApplicationOffersTheGroupsCommitments)
{
    avisoNovaLinha = kRateio660;
    // Counted with the condition the unrestricted lookup should follow, so the test does not
    // depend on how many commitments the demo has.
    const int todos =
        Valor("SELECT COUNT(*) FROM KORDA_GER.EMPENHO E, KORDA_GER.GRUPO_EMPENHO G WHERE E.ATIVO = 1 "
              "AND G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO AND G.TIPO IN ('D', 'I')")
            .toInt();
    struct Caso {
        const char* nome;
        const char* grupo;
        QStringList contas; // empty: every commitment of a group 'D' or 'I'
    };
    const Caso casos[] = {
        {"the group's own", "CODIGO_EMPENHO = 4101, PERMITE_TODAS_CONTAS_CONSUMO = 0", {u"4101"_s}},
        {"the group's list", "CODIGO_EMPENHO = NULL, PERMITE_TODAS_CONTAS_CONSUMO = 0", {u"4102"_s}},
        {"every account", "CODIGO_EMPENHO = 4101, PERMITE_TODAS_CONTAS_CONSUMO = 1", {}},
    };
    // This list row is there in all three cases. The first case must still offer 4101 alone, so
    // the group's own commitment goes before its list, and the list counts when the group has
    // none.
    Executa(
        "INSERT INTO KORDA_MAT.GRUPO_OBJETO_EMPENHO (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO) VALUES "
        "(10, 1, 4102)");
    ui::testing::DialogScript script;
    // The cases share one detail form: the group changes in the table while the form is open, and
    // each click on the lookup must read it again.
    NovaLinha(script, [&](Item& f, Detalhe& d) {
        EXPECT_TRUE(f.cbTipoAplicacao->isChecked());
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            banco->Execute(QStringLiteral("UPDATE KORDA_MAT.GRUPO SET %1").arg(QString::fromUtf8(c.grupo)));
            script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                const QStringList oferecidos = Oferecidos(p.Query, 1);
                // No list means no restriction: the number offered must equal the count taken
                // above, and both known commitments must be among them.
                if (c.contas.isEmpty()) {
                    EXPECT_EQ(oferecidos.size(), todos);
                    EXPECT_TRUE(oferecidos.contains(u"4101"_s) && oferecidos.contains(u"4102"_s));
                } else {
                    EXPECT_EQ(oferecidos, c.contas);
                }
                return ui::mrCancel;
            });
            d.b_empenho->click();
        }
        // Back to the group's own commitment: typing 4102 is refused although the group's list
        // holds it, and 4101 is accepted with its description filled in.
        Executa("UPDATE KORDA_MAT.GRUPO SET CODIGO_EMPENHO = 4101, PERMITE_TODAS_CONTAS_CONSUMO = 0");
        f.Q_Objeto_Custo_Empenho.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4102);
        script
            .expect(
                u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
                u"grupo famila deste material! Verifique o cadastro de Conta Contábil!"_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(d.DBEdit2Exit(d.DBEdit2), rtl::AbortException);
        f.Q_Objeto_Custo_Empenho.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4101);
        d.DBEdit2Exit(d.DBEdit2);
        EXPECT_EQ(f.Q_Objeto_Custo_Empenho.FieldByName(u"DESCRICAO_EMPENHO"_s).AsString(),
                  u"MATERIAL DE MANUTENÇÃO"_s);
    });
}

// The order hangs on the asset through the equipment: asset 5001 is row 940001, which equipment 1
// refers to, and both orders are of equipment 1. Order 501 has no closing date and 502 has one, so
// 501 alone may be charged.
TEST_F(ItemContasOrdensTest, FleetWorkOrderBelongsToTheRowsAsset)
{
    avisoNovaLinha = kRateio660;
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, "
            "TIPO_OS_APLICACAO_DIRETA = 'F'");
    Executa("INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, ID_BEM, PLACA, ATIVO_INATIVO) VALUES "
            "(1, 940001, 'ABC1D23', 'A')");
    Executa("INSERT INTO KORDA_FRO.ORDEM_SERVICO (NUMERO_ORDEM_SERVICO, ID_EQUIPAMENTO, DATA_ABERTURA, "
            "DATA_ENCERRAMENTO) VALUES (501, 1, TO_DATE('03/11/2026', 'DD/MM/YYYY'), NULL), (502, 1, "
            "TO_DATE('01/10/2026', 'DD/MM/YYYY'), "
            "TO_DATE('20/10/2026', 'DD/MM/YYYY'))");
    ui::testing::DialogScript script;
    NovaLinha(script, [&](Item& f, Detalhe& d) {
        EXPECT_TRUE(ui::isShown(d.gpOrdemServicoFrotas));
        db::Query& linha = f.Q_Objeto_Custo_Empenho;
        // Without an asset there is no equipment to search by: the button gives this warning and
        // opens no lookup.
        script.expect(u"É Necessário Infromar o Bem!"_s).ofType(ui::mtWarning);
        d.b_OrdemServicoFrotas->click();
        linha.FieldByName(u"CODIGO_BEM"_s).SetAsString(u"5001"_s);
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(Oferecidos(p.Query, 0), QStringList{u"501"_s});
            Escolhe(p, 0, u"501"_s);
            return ui::mrNone;
        });
        d.b_OrdemServicoFrotas->click();
        EXPECT_EQ(linha.FieldByName(u"NUM_OS_FROTAS"_s).AsInteger(), 501);
        // The description shown for a fleet order is its opening date.
        EXPECT_EQ(linha.FieldByName(u"DESC_ORDEM_SERVICO"_s).AsString(), u"03/11/2026"_s);
        // A closed order is not the asset's to charge.
        linha.FieldByName(u"NUM_OS_FROTAS"_s).SetAsInteger(502);
        script.expect(u"ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique."_s)
            .ofType(ui::mtWarning);
        // The exit empties the number before it aborts, unlike a refused commitment, which stays
        // in the field.
        EXPECT_THROW(d.DBEdit6Exit(d.DBEdit6), rtl::AbortException);
        EXPECT_TRUE(linha.FieldByName(u"NUM_OS_FROTAS"_s).IsNull());
    });
}

// The order is reached over several tables: invoice 2 received purchase order 9001, which belongs
// to process 77 of 2026, whose request for material 1001 names work order 601. Order 602 exists
// but no request leads to it. A missing link in these rows would leave the new row without its
// proposed order.
TEST_F(ItemContasOrdensTest, IndustrialWorkOrderComesFromTheInvoicesPurchaseRequests)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1, "
            "TIPO_OS_APLICACAO_DIRETA = 'M'");
    Executa("INSERT INTO KORDA_MAN.ORDEM_SERVICO (NUMERO_ORDEM_SERVICO, DESCRICAO, DATA_ABERTURA) VALUES "
            "(601, 'TROCA DO PISO DA CÂMARA FRIA', TO_DATE('10/11/2026', 'DD/MM/YYYY')), (602, 'PINTURA DO "
            "GALPÃO', "
            "TO_DATE('12/11/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORDA_MAT.PROCESSO_COMPRA (ANO_PROCESSO, NUMERO_PROCESSO, DESCRICAO) VALUES "
            "(2026, 77, 'REFORMA DA CÂMARA FRIA')");
    Executa("INSERT INTO KORDA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO, "
            "CODIGO_MATERIAL, SEQUENCIAL_ORDEM_SERVICO) VALUES (1, 2026, 77, 1001, 601)");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, ANO_PROCESSO, "
            "NUMERO_PROCESSO) VALUES (9001, 1, 2026, 77)");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (NUMERO_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, "
            "QUANTIDADE) VALUES (9001, 2, 200)");
    ui::testing::DialogScript script;
    NovaLinha(script, [&](Item& f, Detalhe& d) {
        db::Query& linha = f.Q_Objeto_Custo_Empenho;
        db::Field& ordem = linha.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s);
        // A new row starts with the request's order and the item's quantity.
        EXPECT_EQ(ordem.AsInteger(), 601);
        EXPECT_EQ(linha.FieldByName(u"QUANTIDADE_OS_MANUTENCAO"_s).AsFloat(), 200);
        EXPECT_EQ(linha.FieldByName(u"DESC_ORDEM_SERVICO"_s).AsString(), u"TROCA DO PISO DA CÂMARA FRIA"_s);
        linha.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4101);
        // An unknown number is cleared without a word.
        ordem.SetAsInteger(999);
        d.DBEditNROSExit(d.DBEditNROS);
        EXPECT_TRUE(ordem.IsNull());
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            // The lookup offers both orders, 602 first, and not just the one of the purchase
            // request. That relation is checked when the row is saved.
            EXPECT_EQ(Oferecidos(p.Query, 0), (QStringList{u"602"_s, u"601"_s}));
            Escolhe(p, 0, u"602"_s);
            return ui::mrNone;
        });
        d.b_pesquisaOrdemServicoFrotas->click();
        EXPECT_EQ(ordem.AsInteger(), 602);
        script
            .expect(
                u"Atenção! A categoria exige que seja informada a ordem de serviço na distribuição "
                u"financeira "
                u"do item que esteja relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!"_s)
            .ofType(ui::mtWarning);
        // 602 was chosen from the lookup and is still refused, because it does not belong to the
        // invoice's purchase orders. The form stays open, and the same row passes with 601.
        d.B_Grava->click();
        EXPECT_FALSE(d.modalEnded());
        ordem.SetAsInteger(601);
        d.B_Grava->click();
    });
    // The quantity of 200 was proposed from the item and must be stored with the order.
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002 AND NUM_OS_MANUTENCAO_INDUSTRIAL = 601 AND QUANTIDADE_OS_MANUTENCAO = 200"),
        1);
}

} // namespace
