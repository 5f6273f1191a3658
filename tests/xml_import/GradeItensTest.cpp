#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <optional>

namespace {

using documentos::Item;

// The mapping form shown and active (keys reach the grid), over an NF-e
// whose first item is the mapped "P-1" and whose second has no mapping.
class GradeItensTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                "APLICACAO_DIRETA) VALUES (1002, 'Arruela', 'UN', 'D', 0)");
        Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1002, 'UN', 'UN', 1)");
    }
    void TearDown() override
    {
        f.reset();
        BancoDeParaTest::TearDown();
    }

    void Mostra(const QString& xml, const QString& especie = u"NFE"_s, const char* categoria = "1")
    {
        f = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>();
        f->Motor.XMLDocument1 = xml;
        f->Motor.CodigoEmpresa = 1;
        f->Motor.codigo_fornecedor = 500;
        f->Motor.UfEmpresa = u"SP"_s;
        f->Motor.ExecutaWS(especie);
        f->show();
        QApplication::setActiveWindow(f.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->edt_Data->setText(u"09/12/2025"_s);
        f->edt_DataExit(f->edt_Data);
        f->edt_CategoriaEntrada->setText(QString::fromUtf8(categoria));
        f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    }
    void MostraDoisItens(const char* categoria = "1")
    {
        Item semMapa;
        semMapa.cProd = u"SEM-MAPA"_s;
        Mostra(documentos::NFe({Item{}, semMapa}), u"NFE"_s, categoria);
    }

    int Coluna(const char* campo) const { return f->cxGrid1->model()->columnOf(QString::fromUtf8(campo)); }
    // The grid row of a supplier item (rows follow the material's order).
    int LinhaDe(const QString& cProd) const
    {
        for (int r = 0; r < f->cxGrid1->model()->rowCount(); ++r)
            if (f->cxGrid1->model()->text(r, Coluna("ProdutoDe")) == cProd)
                return r;
        ADD_FAILURE() << "no row of " << cProd.toStdString();
        return 0;
    }
    // The item's cell goes current and takes the focus, as a click does.
    void Foca(const QString& item, const char* campo)
    {
        QTableView* v = f->cxGrid1->view();
        v->setFocus();
        v->setCurrentIndex(f->cxGrid1->model()->index(LinhaDe(item), Coluna(campo)));
    }
    // Types into a cell as the user does: the first key opens its editor,
    // Enter stores the text.
    void Digita(const QString& item, const char* campo, const QString& texto)
    {
        Foca(item, campo);
        QTest::keyClick(f->cxGrid1->view(), texto.at(0).toLatin1());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << campo << " opened no editor";
        editor->setText(texto);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Whether the item's cell takes the user's edit (typed, chosen or ticked).
    bool Editavel(const QString& item, const char* campo) const
    {
        const Qt::ItemFlags fl =
            f->cxGrid1->model()->flags(f->cxGrid1->model()->index(LinhaDe(item), Coluna(campo)));
        return fl & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    }
    // A key on a cell that takes no edit opens no editor.
    bool AbreEditor(const QString& item, const char* campo)
    {
        Foca(item, campo);
        QTest::keyClick(f->cxGrid1->view(), '1');
        QWidget* editor = QApplication::focusWidget();
        const bool aberto =
            editor && editor != f->cxGrid1->view() && f->cxGrid1->view()->viewport()->isAncestorOf(editor);
        if (aberto)
            QTest::keyClick(editor, Qt::Key_Escape);
        return aberto;
    }
    // Clicks the item's check box as the user does (the press makes the row
    // current, the release on the box ticks it).
    void Clica(const QString& item, const char* campo)
    {
        struct Opcao : QStyledItemDelegate {
            using QStyledItemDelegate::initStyleOption;
        };
        QTableView* v = f->cxGrid1->view();
        const QModelIndex i = f->cxGrid1->model()->index(LinhaDe(item), Coluna(campo));
        v->scrollTo(i);
        QStyleOptionViewItem opcao;
        opcao.initFrom(v->viewport());
        opcao.widget = v;
        opcao.rect = v->visualRect(i);
        Opcao().initStyleOption(&opcao, i);
        const QRect marca = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcao, v);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, marca.center());
    }
    // Clicks the lookup button of a column on the item's row.
    void Botao(const QString& item, const char* campo)
    {
        for (int i = 0; i < f->cxGrid1->ColumnCount(); ++i)
            if (f->cxGrid1->Columns(i).FieldName == QLatin1StringView(campo) &&
                f->cxGrid1->Columns(i).Kind == ui::ColumnKind::Button) {
                f->cxGrid1->OnButtonClick(f->cxGrid1, LinhaDe(item), i);
                return;
            }
        ADD_FAILURE() << campo << " has no button";
    }
    // The text the grid draws in the item's cell.
    QString Mostrado(const QString& item, const char* campo) const
    {
        const QModelIndex i = f->cxGrid1->model()->index(LinhaDe(item), Coluna(campo));
        const auto* d = static_cast<QStyledItemDelegate*>(f->cxGrid1->view()->itemDelegateForIndex(i));
        return d->displayText(i.data(), QLocale());
    }
    // A field of the item's row in the engine.
    QString Linha(const QString& item, const char* campo)
    {
        EXPECT_TRUE(f->Motor.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(item)}));
        return f->Motor.Campo(campo).AsString();
    }
    // The lookup kind a statement belongs to.
    std::optional<int> Tipo(const QString& sql)
    {
        for (int tipo = 0; tipo <= 10; ++tipo)
            if (f->Motor.SQLPesquisaCodigo(tipo).SQL == sql)
                return tipo;
        return std::nullopt;
    }

    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> f;
};

TEST_F(GradeItensTest, ATypedMaterialFillsItsRowAndAnUnknownOneClearsIt)
{
    MostraDoisItens();
    ASSERT_EQ(f->cxGrid1->model()->rowCount(), 2);
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    ASSERT_EQ(Linha(semMapa, "ProdutoPara"), QString());
    EXPECT_FALSE(f->cxGrid1->model()->flags(f->cxGrid1->model()->index(0, Coluna("ProdutoDe"))) &
                 Qt::ItemIsEditable)
        << "the supplier's side is not typed";
    struct Caso {
        const char16_t* digitado;
        const char16_t* material;
        const char16_t* descricao;
    } casos[] = {
        {u"1002", u"1002", u"Arruela"},
        {u"1001", u"1001", u"Parafuso"},
        {u"4242", u"", u""}, // no such material: cleared without a message
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.digitado).toStdString());
        ui::testing::DialogScript script;
        Digita(semMapa, "ProdutoPara", QString::fromUtf16(c.digitado));
        EXPECT_EQ(Linha(semMapa, "ProdutoPara"), QString::fromUtf16(c.material));
        EXPECT_EQ(Linha(semMapa, "DescricaoProdutoPara"), QString::fromUtf16(c.descricao));
        EXPECT_EQ(f->cxGrid1->model()->text(LinhaDe(semMapa), Coluna("DescricaoProdutoPara")),
                  QString::fromUtf16(c.descricao));
        EXPECT_EQ(Linha(mapeado, "ProdutoPara"), u"1001"_s) << "the other row keeps its material";
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(GradeItensTest, ATypedMaterialFirstRefreshesTheStoredOnesAndReportsABlockedOne)
{
    MostraDoisItens();
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    Linha(semMapa, "ProdutoPara");
    f->Motor.Atribui("ProdutoPara", u"1002"_s);
    f->Motor.RxMemoryData.Post();
    Executa("UPDATE KORDA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1002");
    ui::testing::DialogScript script;
    script.expect(u"Material não existe ou está bloqueado!"_s).withTitle(u"Material"_s);
    Digita(mapeado, "ProdutoPara", u"1001"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linha(semMapa, "ProdutoPara"), QString()) << "the blocked material leaves its row";
    EXPECT_EQ(Linha(mapeado, "ProdutoPara"), u"1001"_s);
    EXPECT_EQ(Linha(mapeado, "DescricaoProdutoPara"), u"Parafuso"_s);
}

TEST_F(GradeItensTest, TheIcmsReductionIsCheckedOnEntry)
{
    Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) VALUES ('070', 'ST com redução', 1, 1)");
    Item reduzido;
    reduzido.icms = u"<ICMS20><orig>0</orig><CST>20</CST><vBC>80.00</vBC><pICMS>12.00</pICMS>"
                    u"<vICMS>9.60</vICMS></ICMS20>"_s;
    Mostra(documentos::NFe({reduzido}));
    const int reducao = Coluna("ReducaoIcms");
    ASSERT_TRUE(f->cxGrid1->Columns(reducao).Visible);
    struct Caso {
        const char16_t* icms;
        const char16_t* mensagem; // null: taken
    } casos[] = {
        {u"000", u"Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!"},
        {u"020", nullptr},
        {u"070", nullptr},
        {u"", u"Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.icms).toStdString());
        f->Motor.Atribui("IcmsPara", QString::fromUtf16(c.icms));
        f->Motor.Atribui("ReducaoIcms", 5.0);
        f->Motor.RxMemoryData.Post();
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtError);
        Digita(u"P-1"_s, "ReducaoIcms", u"12,5"_s);
        EXPECT_EQ(script.pending(), 0u);
        if (c.mensagem) {
            EXPECT_TRUE(f->Motor.Campo("ReducaoIcms").IsNull());
            EXPECT_EQ(f->cxGrid1->currentColumn(), Coluna("IcmsPara")) << "the focus goes to the ICMS";
        } else {
            EXPECT_EQ(f->Motor.Campo("ReducaoIcms").AsFloat(), 12.5);
            EXPECT_EQ(f->cxGrid1->currentColumn(), Coluna("FORMATO_ICMS_ST_RETIDO"))
                << "Enter moves on to the next cell";
        }
    }
}

TEST_F(GradeItensTest, TheRemittanceNoteShowsForItsCategoryAndIsCheckedTypedOrChosen)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    Executa("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
            "REMESSA_ARMAZENAGEM) VALUES (3, 'Remessa', 1)");
    Executa("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE) VALUES (900, 'Fornecedor', "
            "10)");
    Executa(
        "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (40, 1001), (41, 1002)");
    Executa("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE) VALUES (70, 1, 4455, 'I', 3, 900), "
            "(71, 1, 4456, 'I', 3, 900)");
    Executa("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO) VALUES (1, 70, 40), (2, 71, 41)");
    const auto colunasNota = [this] {
        int visiveis = 0;
        for (int i = 0; i < f->cxGrid1->ColumnCount(); ++i)
            if (f->cxGrid1->Columns(i).FieldName == u"NotaRemessa" && f->cxGrid1->Columns(i).Visible)
                ++visiveis;
        return visiveis;
    };
    MostraDoisItens();
    EXPECT_EQ(colunasNota(), 0) << "a category without remittance returns hides the cell and its button";
    f->edt_CategoriaEntrada->setText(u"2"_s);
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    ASSERT_EQ(colunasNota(), 2);

    const QString linha = u"P-1"_s;
    {
        ui::testing::DialogScript script;
        Digita(linha, "NotaRemessa", u"4455"_s);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linha(linha, "NotaRemessa"), u"4455"_s);
        EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), u"70"_s);
    }
    {
        // The other note holds no item of this material.
        ui::testing::DialogScript script;
        script.expect(u"Nota Remessa inválido ou não localizada."_s).withTitle(u"Nota Remessa"_s);
        Digita(linha, "NotaRemessa", u"4456"_s);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linha(linha, "NotaRemessa"), u"4455"_s) << "the refused note leaves the one before";
        EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), QString());
    }
    // The button's lookup (kind 10) stores its choice and posts the row.
    std::optional<int> tipo;
    f->Motor.abrePesquisa = [&](const QString& sql, int) {
        tipo = Tipo(sql);
        return u"4455"_s;
    };
    int botao = -1;
    for (int i = 0; i < f->cxGrid1->ColumnCount(); ++i)
        if (f->cxGrid1->Columns(i).FieldName == u"NotaRemessa" &&
            f->cxGrid1->Columns(i).Kind == ui::ColumnKind::Button)
            botao = i;
    ASSERT_GE(botao, 0);
    f->cxGrid1->OnButtonClick(f->cxGrid1, LinhaDe(linha), botao);
    EXPECT_EQ(tipo, 10);
    EXPECT_EQ(f->Motor.RxMemoryData.State(), db::DataSetState::Browse);
    EXPECT_EQ(Linha(linha, "SequencialNotaSaida"), u"70"_s);
}

TEST_F(GradeItensTest, F3OpensTheLookupOfTheFocusedColumn)
{
    struct Caso {
        const char* campo;
        std::optional<int> tipo; // none: F3 opens nothing
    } casos[] = {
        {"ProdutoPara", 0},
        {"CfopPara", 1},
        {"IcmsPara", 2},
        {"IpiPara", 3},
        {"CofinsPara", 4},
        {"ProdutoDe", std::nullopt},
        {"CodigoAlmoxarifado", std::nullopt},
    };
    MostraDoisItens();
    std::optional<int> aberta;
    f->Motor.abrePesquisa = [&](const QString& sql, int) {
        aberta = Tipo(sql);
        return QString();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        aberta.reset();
        Foca(u"SEM-MAPA"_s, c.campo);
        QTest::keyClick(f->cxGrid1->view(), Qt::Key_F3);
        EXPECT_EQ(aberta, c.tipo);
    }

    // In the material's open editor the lookup's choice is what stays.
    f->Motor.abrePesquisa = [](const QString&, int) { return u"1002"_s; };
    const QString semMapa = u"SEM-MAPA"_s;
    Foca(semMapa, "ProdutoPara");
    QTest::keyClick(f->cxGrid1->view(), '9');
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_EQ(Linha(semMapa, "ProdutoPara"), u"1002"_s);
    EXPECT_EQ(Linha(semMapa, "DescricaoProdutoPara"), u"Arruela"_s);
}

TEST_F(GradeItensTest, F3OpensNothingForACTeOrWhileTaxesAreAutomatic)
{
    std::optional<int> aberta;
    const auto tenta = [&] {
        f->Motor.abrePesquisa = [&](const QString& sql, int) {
            aberta = Tipo(sql);
            return QString();
        };
        for (const char* campo : {"ProdutoPara", "CfopPara"}) {
            Foca(f->cxGrid1->model()->text(0, Coluna("ProdutoDe")), campo);
            QTest::keyClick(f->cxGrid1->view(), Qt::Key_F3);
        }
    };
    MostraDoisItens();
    Foca(u"P-1"_s, "ProdutoDe");               // leaving the date edit reads the switch again
    f->Motor.vImpostoEntradaAutomatico = true; // the entry date falls in the automatic taxes
    tenta();
    EXPECT_EQ(aberta, std::nullopt);

    aberta.reset();
    Mostra(documentos::CTe(), u"CTE"_s);
    ASSERT_TRUE(f->Motor.EhCTe());
    ASSERT_GT(f->cxGrid1->model()->rowCount(), 0);
    tenta();
    EXPECT_EQ(aberta, std::nullopt);
}

TEST_F(GradeItensTest, TheGridHasItsSevenBandsAndTheirColumns)
{
    MostraDoisItens();
    QStringList bandas;
    for (const ui::GridBand& b : f->cxGrid1->bands())
        bandas << b.Caption;
    EXPECT_EQ(bandas, (QStringList{u"Itens"_s, u"Material"_s, u"CFOP"_s, u"ICMS"_s, u"ICMS ST"_s, u"IPI"_s,
                                   u"PIS/COFINS"_s}));
    const auto colunas = [this](const QString& banda) {
        QStringList campos;
        for (const ui::GridBand& b : f->cxGrid1->bands())
            if (b.Caption == banda)
                for (int i = b.FirstColumn; i < b.FirstColumn + b.ColumnCount; ++i)
                    if (f->cxGrid1->Columns(i).Kind != ui::ColumnKind::Button)
                        campos << f->cxGrid1->Columns(i).FieldName + u'|' + f->cxGrid1->model()->caption(i);
        return campos;
    };
    EXPECT_EQ(colunas(u"ICMS ST"_s),
              (QStringList{u"FORMATO_ICMS_ST_RETIDO|Formato"_s, u"BASE_CALCULO_ICMS_ST_RETIDO|Base Cálculo"_s,
                           u"ALIQUOTA_ICMS_ST_RETIDO|Alíq."_s, u"VALOR_ICMS_ST_RETIDO|Valor"_s,
                           u"ALIQUOTA_RED_ICMS_ST_RETIDO|Alíq Red."_s}));
    EXPECT_EQ(colunas(u"PIS/COFINS"_s),
              (QStringList{u"CofinsDe|DE"_s, u"CofinsPara|PARA"_s, u"AliquotaPis|Alíq.PIS"_s,
                           u"AliquotaCofins|Alíq.COF"_s}));
    EXPECT_TRUE(colunas(u"Material"_s).contains(u"AplicacaoDireta|Aplicação Direta"_s));
    EXPECT_TRUE(colunas(u"Material"_s).contains(u"AgruparMaterial|Agrupar Qtde*"_s));
    for (const char* marca : {"AplicacaoDireta", "AgruparMaterial"})
        EXPECT_EQ(f->cxGrid1->Columns(Coluna(marca)).Kind, ui::ColumnKind::CheckBox) << marca;
}

TEST_F(GradeItensTest, TheRetainedIcmsStIsTypedAndItsFormatChosenFromTheList)
{
    Item st;
    st.icms = u"<ICMS10><orig>0</orig><CST>10</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS>"
              u"<vBCST>130.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>11.40</vICMSST></ICMS10>"_s;
    Mostra(documentos::NFe({st}));
    const QString item = u"P-1"_s;
    EXPECT_EQ(Linha(item, "FORMATO_ICMS_ST_RETIDO"), u"1"_s);
    EXPECT_EQ(Mostrado(item, "FORMATO_ICMS_ST_RETIDO"), u"ICMS Retido por ST"_s);
    EXPECT_EQ(Linha(item, "VALOR_ICMS_ST_RETIDO"), u"11,4"_s);

    const struct {
        const char* campo;
        const char16_t* digitado;
        double valor;
    } digitados[] = {
        {"BASE_CALCULO_ICMS_ST_RETIDO", u"150,00", 150},
        {"ALIQUOTA_ICMS_ST_RETIDO", u"17", 17},
        {"VALOR_ICMS_ST_RETIDO", u"8,5", 8.5},
        {"ALIQUOTA_RED_ICMS_ST_RETIDO", u"10", 10},
    };
    for (const auto& d : digitados) {
        SCOPED_TRACE(d.campo);
        Digita(item, d.campo, QString::fromUtf16(d.digitado));
        Linha(item, d.campo);
        EXPECT_EQ(f->Motor.Campo(d.campo).AsFloat(), d.valor);
    }

    // The format from its list: the user opens the cell and takes the next entry.
    Foca(item, "FORMATO_ICMS_ST_RETIDO");
    QTest::keyClick(f->cxGrid1->view(), Qt::Key_F2);
    auto* lista = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(lista, nullptr) << "the format opened no list";
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(0), u"ICMS Retido por ST"_s);
    EXPECT_EQ(lista->itemText(1), u"ICMS/ST Apurado no Momento da Entrada no Estabelecimento"_s);
    EXPECT_EQ(lista->currentIndex(), 0);
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(Linha(item, "FORMATO_ICMS_ST_RETIDO"), u"2"_s);
    EXPECT_EQ(Mostrado(item, "FORMATO_ICMS_ST_RETIDO"),
              u"ICMS/ST Apurado no Momento da Entrada no Estabelecimento"_s);
    EXPECT_EQ(f->Motor.Campo("BASE_CALCULO_ICMS_ST_RETIDO").AsFloat(), 150) << "the typed values stay";
}

TEST_F(GradeItensTest, AnNFeTakesOnlyThePisCofinsRatesAndOnlyWithTheirDefaultRates)
{
    MostraDoisItens();
    for (const char* campo : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"}) {
        SCOPED_TRACE(campo);
        EXPECT_FALSE(Editavel(u"P-1"_s, campo));
        EXPECT_FALSE(AbreEditor(u"P-1"_s, campo));
    }

    // A PIS/COFINS mapping with default rates lets the user change them.
    Executa("INSERT INTO KORDA_MAT.DEPARA_ST_PIS_COFINS VALUES ('07', '50', 1)");
    Executa("UPDATE KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQUOTA_PIS_NAO_CUMULATIVA = 1.65, "
            "ALIQUOTA_COFINS_NAO_CUMULATIVA = 7.6 WHERE CODIGO_SITUACAO_PIS_COFINS = '50'");
    MostraDoisItens();
    const QString item = u"P-1"_s;
    ASSERT_EQ(Linha(item, "AliquotaPis"), u"1,65"_s);
    EXPECT_FALSE(Editavel(item, "AliquotaIcms"));
    EXPECT_FALSE(Editavel(item, "AliquotaIPI"));
    Digita(item, "AliquotaPis", u"1,2"_s);
    Digita(item, "AliquotaCofins", u"5"_s);
    Linha(item, "AliquotaPis");
    EXPECT_EQ(f->Motor.Campo("AliquotaPis").AsFloat(), 1.2);
    EXPECT_EQ(f->Motor.Campo("AliquotaCofins").AsFloat(), 5);
    EXPECT_EQ(f->Motor.Campo("BaseCalculoPIS").AsFloat(), 100) << "the base the default rate set stays";
}

TEST_F(GradeItensTest, ACTeTakesTheRatesOfTaxedSituationsAndClearsTheOthers)
{
    Mostra(documentos::CTe(), u"CTE"_s);
    ASSERT_EQ(f->cxGrid1->model()->rowCount(), 1);
    const QString frete = f->cxGrid1->model()->text(0, Coluna("ProdutoDe"));
    const auto campo = [this](const char* nome) {
        f->Motor.RxMemoryData.First();
        return f->Motor.Campo(nome).AsFloat();
    };
    const struct {
        const char* para;
        const char16_t* tributada;
        const char16_t* isenta;
        std::vector<const char*> aliquotas;
    } casos[] = {
        {"IcmsPara", u"000", u"090", {"AliquotaIcms"}},
        {"IpiPara", u"00", u"02", {"AliquotaIPI"}},
        {"CofinsPara", u"50", u"70", {"AliquotaPis", "AliquotaCofins"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.para);
        QString escolhido;
        f->Motor.abrePesquisa = [&](const QString&, int) { return escolhido; };
        escolhido = QString::fromUtf16(c.tributada);
        Botao(frete, c.para);
        EXPECT_EQ(f->Motor.RxMemoryData.FieldByName(QString::fromUtf8(c.para)).AsString(), escolhido);
        for (const char* aliquota : c.aliquotas) {
            ASSERT_TRUE(Editavel(frete, aliquota)) << aliquota;
            Digita(frete, aliquota, u"3,5"_s);
            EXPECT_EQ(campo(aliquota), 3.5) << aliquota;
        }
        escolhido = QString::fromUtf16(c.isenta);
        Botao(frete, c.para);
        for (const char* aliquota : c.aliquotas) {
            EXPECT_EQ(campo(aliquota), 0) << aliquota;
            EXPECT_FALSE(Editavel(frete, aliquota)) << aliquota;
        }
    }
}

TEST_F(GradeItensTest, TheQuantitiesAreTypedOnlyUnderAComplementOrReturnCategory)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    MostraDoisItens();
    const QString item = u"P-1"_s;
    EXPECT_FALSE(Editavel(item, "QuantidadeConvertida"));
    EXPECT_FALSE(Editavel(item, "QuantidadeCompra"));
    f->edt_CategoriaEntrada->setText(u"2"_s);
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    Digita(item, "QuantidadeConvertida", u"7,5"_s);
    Digita(item, "QuantidadeCompra", u"3"_s);
    Linha(item, "QuantidadeConvertida");
    EXPECT_EQ(f->Motor.Campo("QuantidadeConvertida").AsFloat(), 7.5);
    EXPECT_EQ(f->Motor.Campo("QuantidadeCompra").AsFloat(), 3);
}

TEST_F(GradeItensTest, DirectApplicationIsTickedOnceAndShowsTheCostDistribution)
{
    MostraDoisItens();
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    ASSERT_EQ(Linha(mapeado, "AplicacaoDireta"), u"0"_s);
    Foca(mapeado, "ProdutoDe");
    EXPECT_TRUE(Editavel(mapeado, "AplicacaoDireta"));
    EXPECT_TRUE(f->GBDistribuicao->isHidden());

    Clica(mapeado, "AplicacaoDireta");
    EXPECT_EQ(f->Motor.RxMemoryData.State(), db::DataSetState::Browse) << "the click is posted at once";
    EXPECT_EQ(Linha(mapeado, "AplicacaoDireta"), u"1"_s);
    EXPECT_FALSE(f->GBDistribuicao->isHidden());
    EXPECT_FALSE(Editavel(mapeado, "AplicacaoDireta")) << "ticked, it stays so";
    Clica(mapeado, "AplicacaoDireta");
    EXPECT_EQ(Linha(mapeado, "AplicacaoDireta"), u"1"_s);

    Foca(semMapa, "ProdutoDe");
    EXPECT_TRUE(Editavel(semMapa, "AplicacaoDireta"));
    EXPECT_TRUE(f->GBDistribuicao->isHidden());
    Foca(mapeado, "ProdutoDe");
    EXPECT_FALSE(Editavel(mapeado, "AplicacaoDireta"));
    EXPECT_FALSE(f->GBDistribuicao->isHidden());
}

TEST_F(GradeItensTest, GroupingIsTickedAndClearedAndSparesItsRowTheOwnCodes)
{
    MostraDoisItens();
    const QString mapeado = u"P-1"_s, semMapa = u"SEM-MAPA"_s;
    const auto verifica = [this]() -> QString {
        try {
            f->Motor.VerificaCamposPara();
            return {};
        } catch (const Excecao& e) {
            return e.mensagem();
        }
    };
    EXPECT_EQ(Linha(semMapa, "AgruparMaterial"), QString());
    EXPECT_EQ(verifica(), u"Existe campo Para do produto que deve ser informado."_s);
    Clica(semMapa, "AgruparMaterial");
    EXPECT_EQ(f->Motor.RxMemoryData.State(), db::DataSetState::Browse) << "the click is posted at once";
    EXPECT_EQ(Linha(semMapa, "AgruparMaterial"), u"1"_s);
    EXPECT_EQ(verifica(), u"Existe campo Para do ICMS que deve ser informado."_s) << "the other row is next";
    Clica(mapeado, "AgruparMaterial");
    EXPECT_EQ(verifica(), QString());
    Clica(semMapa, "AgruparMaterial");
    EXPECT_EQ(Linha(semMapa, "AgruparMaterial"), u"0"_s);
    EXPECT_EQ(verifica(), u"Existe campo Para do produto que deve ser informado."_s);
}

TEST_F(GradeItensTest, TheFillingHintFollowsTheDateAndCategoryAsTheyAreTyped)
{
    MostraDoisItens();
    ASSERT_TRUE(f->lbPreenchimento->isHidden());
    const struct {
        const char16_t* data;
        const char16_t* categoria;
        bool dica;
    } casos[] = {
        {u"09/12/2025", u"0", true}, {u"09/12/2025", u"x", true}, {u"09/12/2025", u"2", false},
        {u"", u"2", true},           {u"09/12/2025", u"", true},  {u"09/12/2025", u"1", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.data).toStdString() + " / " +
                     QString::fromUtf16(c.categoria).toStdString());
        f->edt_Data->setText(QString::fromUtf16(c.data));
        f->edt_CategoriaEntrada->setText(QString::fromUtf16(c.categoria));
        EXPECT_EQ(f->lbPreenchimento->isHidden(), !c.dica);
    }
}

} // namespace
