// The item's assets: the CIAP switch and the check of its instalments, the
// immediate store the CIAP tab needs, the assets a new item generates and the
// asset a changed item updates, and the lookups and exits of the asset data.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void executa(const QString& sql, std::initializer_list<std::pair<QString, rtl::Variant>> valores)
{
    db::Query q(&banco());
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : valores)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

QWidget* painelBem(QWidget* aba, const char* nome)
{
    auto* painel = new QWidget(aba);
    painel->setObjectName(QString::fromUtf8(nome));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    auto* abaGrade = static_cast<QGridLayout*>(aba->layout());
    abaGrade->addWidget(painel, abaGrade->rowCount(), 0, 1, 3);
    return painel;
}

// Numbers with thousands separators, two decimals and at most eight significant digits.
QString valorCiap(double v)
{
    return rtl::FormatFloat(u"#,##0.00", QString::number(v, 'g', 8).toDouble());
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaPatrimonio()
{
    Q_CiapBem.Name = u"Q_CiapBem"_s;
    Q_CiapBem.SetDatabase(&banco());
    Q_CiapBem.SQL.SetText(
        u"SELECT C.ID_ITEM_ENTRADA_BEM_CIAP, C.SEQUENCIAL_ITEM_ENTRADA, C.NUMERO_PARCELA,\n"
        u"       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, C.NUMERO_PARCELA - 1), 'YYYY') ANO,\n"
        u"       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, C.NUMERO_PARCELA - 1), 'MM') MES, C.VALOR,\n"
        u"       (SELECT SUM(T.VALOR) FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP T\n"
        u"         WHERE T.SEQUENCIAL_ITEM_ENTRADA = C.SEQUENCIAL_ITEM_ENTRADA) TOTAL_PARCELAS\n"
        u"  FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP C\n"
        u" WHERE C.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
        u" ORDER BY C.NUMERO_PARCELA"_s);
    Q_CiapBem.BeforeOpen = [this](db::Dataset&) {
        Q_CiapBem.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetAsFloat(ItemValor("SEQUENCIAL_ITEM_ENTRADA"));
        Q_CiapBem.ParamByName(u"DATA_AQUISICAO"_s).SetValue(Cabecalho("DATA_ENTRADA").Value());
    };
    DS_CiapBem.SetDataSet(&Q_CiapBem);
    Q_Bem.Name = u"Q_Bem"_s;
    Q_Bem.SetDatabase(&banco());
    Q_Bem.SQL.SetText(
        u"SELECT B.ID_BEM, B.DESCRICAO, B.COMPLEMENTO, B.ID_CATEGORIA, B.ID_MARCA_BEM, B.ID_MODELO_BEM,\n"
        u"       B.NUMERO_SERIE, B.VALOR_BASE_DEPRECIACAO, B.VIDA_UTIL, B.TAXA_DEPRECIACAO,\n"
        u"       B.VALOR_DEPRECIACAO_ACUMULADA, B.CODIGO_OBJETO_CUSTO, B.ID_LOCAL, B.RESPONSAVEL,\n"
        u"       C.DESCRICAO DESC_CATEGORIA, M.CODIGO_MARCA_BEM, M.DESCRICAO DESC_MARCA_BEM,\n"
        u"       MO.CODIGO_MODELO_BEM, MO.DESCRICAO DESC_MODELO_BEM, O.DESCRICAO DESC_OBJETO_CUSTO,\n"
        u"       L.DESCRICAO DESC_LOCAL\n"
        u"  FROM KORDA_FIS.BEM B\n"
        u"  LEFT JOIN KORDA_FIS.CATEGORIA C ON C.ID_CATEGORIA = B.ID_CATEGORIA\n"
        u"  LEFT JOIN KORDA_FIS.MARCA_BEM M ON M.ID_MARCA_BEM = B.ID_MARCA_BEM\n"
        u"  LEFT JOIN KORDA_FIS.MODELO_BEM MO ON MO.ID_MODELO_BEM = B.ID_MODELO_BEM\n"
        u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = B.CODIGO_OBJETO_CUSTO\n"
        u"  LEFT JOIN KORDA_FIS.LOCAL L ON L.ID_LOCAL = B.ID_LOCAL\n"
        u" WHERE B.CODIGO_BEM = :CODIGO_BEM"_s);

    QWidget* aba = PageControl1->findChild<QWidget*>(u"TS_Patrimonio"_s);
    DBEdit34 = Edit(aba, "DBEdit34", "CODIGO_BEM_INICIAL", "Código Inicial");
    DBEdit29 = Edit(aba, "DBEdit29", "CODIGO_BEM", "Bem");
    DBEdit21 = Edit(aba, "DBEdit21", "DESCRICAO_BEM", "Descrição");
    DBEdit32 = Edit(aba, "DBEdit32", "VALOR_DEPRECIACAO_ACUMULADA", "Acumulada");
    // The asset's own data, the place it goes to and its CIAP credit each
    // have a panel: the category's operation shows or hides them whole.
    pnlGeralBem = painelBem(aba, "pnlGeralBem");
    DBEdit22 = Edit(pnlGeralBem, "DBEdit22", "ID_CATEGORIA_BEM", "Categoria");
    DBEdit25 = Edit(pnlGeralBem, "DBEdit25", "CODIGO_MARCA_BEM", "Marca");
    DBEdit24 = Edit(pnlGeralBem, "DBEdit24", "CODIGO_MODELO_BEM", "Modelo");
    pnlLocalizacaoBem = painelBem(aba, "pnlLocalizacaoBem");
    DBEdit23 = Edit(pnlLocalizacaoBem, "DBEdit23", "CODIGO_OBJETO_CUSTO_BEM", "Objeto Custo");
    DBEdit28 = Edit(pnlLocalizacaoBem, "DBEdit28", "ID_LOCAL_BEM", "Local");
    pnlCiap = painelBem(aba, "pnlCiap");
    cbGerarCIAP = Check(pnlCiap, "cbGerarCIAP", "GERAR_CIAP_BEM", "Gerar CIAP");
    edtValorBaseCiap = Edit(pnlCiap, "edtValorBaseCiap", "VALOR_BASE_CIAP_BEM", "Valor ICMS Unitário");
    edtValorOriginalCiap =
        Edit(pnlCiap, "edtValorOriginalCiap", "VALOR_ORIGINAL_CIAP_BEM", "Valor Original CIAP");
    edtNumeroParcelaCiap =
        Edit(pnlCiap, "edtNumeroParcelaCiap", "NUMERO_PARCELA_CIAP_BEM", "Número Parcela(s)");
    grdCiap = ui::create<ui::DataGrid>(aba, u"grdCiap"_s);
    grdCiap->setDataSource(&DS_CiapBem);
    grdCiap->addColumn(u"NUMERO_PARCELA"_s, u"Parcela"_s);
    grdCiap->addColumn(u"ANO"_s, u"Ano"_s);
    grdCiap->addColumn(u"MES"_s, u"Mês"_s);
    grdCiap->addColumn(u"VALOR"_s, u"Valor"_s);
    static_cast<QGridLayout*>(aba->layout())
        ->addWidget(grdCiap, static_cast<QGridLayout*>(aba->layout())->rowCount(), 0, 1, 2);
    QWidget* agregado = PageControl1->findChild<QWidget*>(u"TS_Agregado"_s);
    DBEdit35 = Edit(agregado, "DBEdit35", "CODIGO_AGREGADO", "Agregado");

    auto* botao8 = ui::create<QToolButton>(aba, u"SpeedButton8"_s);
    botao8->setText(u"..."_s);
    static_cast<QGridLayout*>(aba->layout())->addWidget(botao8, 1, 2);
    connect(botao8, &QToolButton::clicked, this, [this] { ui::guard([this] { SpeedButton8Click(); }); });
    ui::events(DBEdit29).OnKeyDown = [botao8](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && botao8->isEnabled())
            botao8->click();
    };
    ui::events(DBEdit29).OnExit = [this](QObject* s) { DBEdit29Exit(s); };
    ui::events(DBEdit35).OnExit = [this](QObject* s) { DBEdit35Exit(s); };
    ui::events(DBEdit22).OnExit = [this](QObject* s) { DBEdit22Exit(s); };
    ui::events(DBEdit23).OnExit = [this](QObject* s) { DBEdit23Exit(s); };
    ui::events(DBEdit24).OnExit = [this](QObject* s) { DBEdit24Exit(s); };
    ui::events(DBEdit25).OnExit = [this](QObject* s) { DBEdit25Exit(s); };
    ui::events(DBEdit28).OnExit = [this](QObject* s) { DBEdit28Exit(s); };
    ui::events(DBEdit34).OnExit = [this](QObject*) {
        codBemNew = Item("CODIGO_BEM_INICIAL").AsString();
        if (MainTable->State() == db::DataSetState::Edit && codBemNew != codBemOld)
            GravaItemCiap();
    };
    connect(cbGerarCIAP, &QCheckBox::clicked, this, [this] {
        cbGerarCIAP->setProperty("tag", 1);
        ui::guard([this] { cbGerarCIAPClick(); });
    });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreCiap()
{
    Q_CiapBem.Close();
    Q_CiapBem.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::excluirCiapItem(double sequencialItemEntrada)
{
    executa(u"BEGIN\n"
            u"  DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL;\n"
            u"  COMMIT;\n"
            u"END;"_s,
            {{u"SEQUENCIAL"_s, rtl::Variant(sequencialItemEntrada)}});
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Base_Depreciacao_Bem()
{
    if (controle_patrimonial != 1)
        return;
    const db::Field& base = Item("VALOR_BASE_DEPRECIACAO_BEM");
    const bool mudou = Diferem(u"VALOR_UNITARIO_ITEM"_s) || Diferem(u"QUANTIDADE_CONVERSAO"_s) ||
                       Diferem(u"VALOR_BASE_CIAP_BEM"_s) || Diferem(u"VALOR_UNITARIO"_s);
    if (!base.IsNull() && base.AsFloat() != 0 && !mudou)
        return;
    Item("VALOR_BASE_DEPRECIACAO_BEM")
        .SetAsFloat(ItemValor("VALOR_UNITARIO") - ItemValor("VALOR_BASE_CIAP_BEM"));
}

double TF_Nota_Entrada_Detalhe_Item_Novo::IdBemPorCodigo(const rtl::Variant& codigo, double empresa)
{
    const rtl::Variant id = ValorSQL(
        banco(),
        u"SELECT ID_BEM FROM KORDA_FIS.BEM WHERE CODIGO_BEM = :CODIGO AND CODIGO_EMPRESA = :EMPRESA"_s,
        {{u"CODIGO"_s, codigo}, {u"EMPRESA"_s, rtl::Variant(empresa)}});
    return id.isNull() ? 0 : id.toFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbGerarCIAPClick()
{
    const bool marcado = cbGerarCIAP->isChecked();
    const QList<QWidget*> controles = {edtValorBaseCiap, edtValorOriginalCiap, edtNumeroParcelaCiap, grdCiap};
    if (marcado && item_entrada::EmEdicao(*MainTable)) {
        ui::setShown(edtValorBaseCiap, true);
        ui::setShown(edtValorOriginalCiap, vOperacaoControlePatrimonial == u"T");
        ui::setShown(edtNumeroParcelaCiap, vOperacaoControlePatrimonial == u"T");
        ui::setShown(grdCiap, true);
        grdCiap->setEnabled(true);
        if (ui::GridColumn* valor = grdCiap->ColumnByFieldName(u"VALOR"_s)) {
            valor->ReadOnly = vOperacaoControlePatrimonial != u"T";
            grdCiap->applyColumns();
        }
        if (vOperacaoControlePatrimonial == u"T")
            Item("NUMERO_PARCELA_CIAP_BEM").Clear();
        else
            Item("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
        ReabreCiap();
    } else {
        for (QWidget* w : controles)
            ui::setShown(w, false);
        if (cbGerarCIAP->property("tag").toInt() == 1 && item_entrada::EmEdicao(*MainTable)) {
            Item("GERAR_CIAP_BEM").SetAsInteger(0);
            valorBaseCiapOld = ItemValor("VALOR_BASE_CIAP_BEM");
            Item("VALOR_BASE_CIAP_BEM").SetAsFloat(0);
            valorBaseCiapNew = 0;
            Item("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
            Item("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(0);
            GravaItemCiap();
            excluirCiapItem(ItemValor("SEQUENCIAL_ITEM_ENTRADA"));
        }
        Q_CiapBem.Close();
        grdCiap->setEnabled(false);
    }
    if (item_entrada::EmEdicao(*MainTable))
        Base_Depreciacao_Bem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemCiap()
{
    const double credito = ItemValor("VALOR_BASE_CIAP_BEM");
    const double unitario = ItemValor("VALOR_UNITARIO_ITEM");
    if (credito >= unitario && credito != 0) {
        ui::MessageDlg(u"ATENÇÃO! O valor ICMS unitário do CIAP "_s + valorCiap(credito) +
                           u" (Aba Patrimônio) deve ser menor que o valor unitário do item "_s +
                           valorCiap(unitario),
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    db::Dataset::Event antes = std::move(MainTable->BeforePost);
    db::Dataset::Event depois = std::move(MainTable->AfterPost);
    MainTable->BeforePost = nullptr;
    MainTable->AfterPost = nullptr;
    const auto restaura = [&] {
        MainTable->BeforePost = antes;
        MainTable->AfterPost = depois;
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
    };
    try {
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
        Editor.Itens->BeforePostItemEntrada();
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem()
{
    const QString& op = vOperacaoControlePatrimonial;
    if (controle_patrimonial != 1 || (op != u"A" && op != u"T"))
        return true;
    ReabreCiap();
    if (Item("GERAR_CIAP_BEM").AsInteger() != 1)
        return true;
    const auto recusa = [](const QString& texto) {
        ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
        return false;
    };
    if (Q_CiapBem.IsEmpty())
        return recusa(
            u"As parcelas do CIAP não foram geradas. \rPor favor, verifique na aba CIAP dentro da aba "
            u"Patrimônio!"_s);
    if (Q_CiapBem.RecordCount() != Item("NUMERO_PARCELA_CIAP_BEM").AsInteger())
        return recusa(
            u"A quantidade de parcelas do CIAP não confere com o número de parcelas informado. \rPor "
            u"favor, verifique na aba CIAP dentro da aba Patrimônio!"_s);
    const double total = Q_CiapBem.FieldByName(u"TOTAL_PARCELAS"_s).AsFloat();
    const double credito = ItemValor("VALOR_BASE_CIAP_BEM");
    if (Redonda(4, credito) != Redonda(4, total))
        return recusa(u"A Soma das parcelas do CIAP (R$ "_s + rtl::FormatFloat(u"#,##0.00", total) +
                      u") não confere com o valor do Crédito (R$ "_s +
                      rtl::FormatFloat(u"#,##0.00", credito) +
                      u"). \rPor favor, verifique os valores na aba CIAP dentro da aba Patrimônio!"_s);
    return true;
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::GerarBem()
{
    const QString& op = vOperacaoControlePatrimonial;
    if (controle_patrimonial != 1 || (op != u"A" && op != u"T"))
        return true;
    if (Item("DESCRICAO_BEM").AsString().trimmed().isEmpty() && Item("ID_CATEGORIA_BEM").IsNull() &&
        Item("CODIGO_MARCA_BEM").IsNull() && Item("CODIGO_MODELO_BEM").IsNull() &&
        Item("GERAR_CIAP_BEM").AsInteger() != 1)
        return true;
    const rtl::Variant item = Item("SEQUENCIAL_ITEM_ENTRADA").Value();
    const int quantidade = int(ItemValor("QUANTIDADE_UND"));
    // The next code is read and taken under the register's lock, inside the
    // item's save: two sessions can never be given the same codes.
    executa(u"LOCK TABLE KORDA_FIS.BEM IN EXCLUSIVE MODE"_s, {});
    executa(
        u"BEGIN KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW); "
        u"END;"_s,
        {{u"SEQUENCIAL_ITEM_ENTRADA"_s, item}, {u"QUANTIDADE_NEW"_s, rtl::Variant(double(quantidade))}});
    executa(u"BEGIN KORDA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA); END;"_s,
            {{u"SEQUENCIAL_ITEM_ENTRADA"_s, item}});

    bool ok = false;
    const double digitado = codBemNew.trimmed().toDouble(&ok);
    // Every code of the item's range must be free, not only the first.
    const bool ocupado = !ok || digitado <= 0 ||
                         ExisteSQL(banco(),
                                   u"SELECT 1 FROM KORDA_FIS.BEM\n"
                                   u" WHERE TO_NUMBER(CODIGO_BEM) BETWEEN :INICIAL AND :FINAL\n"
                                   u"   AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :SEQUENCIAL_ITEM_ENTRADA"_s,
                                   {{u"INICIAL"_s, rtl::Variant(digitado)},
                                    {u"FINAL"_s, rtl::Variant(digitado + std::max(quantidade, 1) - 1)},
                                    {u"SEQUENCIAL_ITEM_ENTRADA"_s, item}});
    double codigo = digitado;
    if (ocupado)
        codigo = ValorSQL(banco(), u"SELECT NVL(MAX(TO_NUMBER(CODIGO_BEM)), 0) + 1 FROM KORDA_FIS.BEM"_s)
                     .toFloat();
    codBemNew = QString::number(codigo, 'f', 0);

    db::Query incluir(&banco());
    incluir.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(:SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE, "
        u":SEQUENCIAL_ITEM_ENTRADA,\n"
        u"    :DESCRICAO_BEM, :COMPLEMENTO_BEM, :ID_CATEGORIA_BEM, :ID_MARCA_BEM, :ID_MODELO_BEM, "
        u":VALOR_TOTAL,\n"
        u"    :VALOR_BASE_DEPRECIACAO_BEM, :VIDA_UTIL_BEM, :TAXA_DEPRECIACAO_BEM, "
        u":VALOR_DEPRECIACAO_ACUMULADA,\n"
        u"    :CODIGO_OBJETO_CUSTO_BEM, :ID_LOCAL_BEM, :RESPONSAVEL_BEM, :ID_BEM, :OBSERVACAO_LOCAL_BEM,\n"
        u"    :CODIGO_BEM_INICIAL, :VALOR_BASE_CIAP, :CREDITA_PIS, :ALIQUOTA_PIS, :CREDITA_COFINS,\n"
        u"    :ALIQUOTA_COFINS, :ID_AGREGADO, :NUMERO_PARCELA_CIAP_BEM, :VALOR_ORIGINAL_CIAP_BEM);\n"
        u"END;"_s);
    incluir.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    incluir.ParamByName(u"QUANTIDADE"_s).SetAsFloat(quantidade);
    for (const char* campo : {"SEQUENCIAL_ITEM_ENTRADA",
                              "DESCRICAO_BEM",
                              "COMPLEMENTO_BEM",
                              "ID_CATEGORIA_BEM",
                              "ID_MARCA_BEM",
                              "ID_MODELO_BEM",
                              "VALOR_BASE_DEPRECIACAO_BEM",
                              "VIDA_UTIL_BEM",
                              "TAXA_DEPRECIACAO_BEM",
                              "VALOR_DEPRECIACAO_ACUMULADA",
                              "CODIGO_OBJETO_CUSTO_BEM",
                              "ID_LOCAL_BEM",
                              "RESPONSAVEL_BEM",
                              "ID_BEM",
                              "OBSERVACAO_LOCAL_BEM",
                              "CREDITA_PIS",
                              "ALIQUOTA_PIS",
                              "CREDITA_COFINS",
                              "ALIQUOTA_COFINS",
                              "ID_AGREGADO",
                              "NUMERO_PARCELA_CIAP_BEM",
                              "VALOR_ORIGINAL_CIAP_BEM"})
        incluir.ParamByName(QString::fromUtf8(campo)).SetValue(Item(campo).Value());
    incluir.ParamByName(u"VALOR_TOTAL"_s).SetValue(Item("VALOR_UNITARIO_ITEM").Value());
    incluir.ParamByName(u"CODIGO_BEM_INICIAL"_s).SetAsString(codBemNew);
    incluir.ParamByName(u"VALOR_BASE_CIAP"_s).SetValue(Item("VALOR_BASE_CIAP_BEM").Value());
    incluir.ExecSQL();
    if (item_entrada::EmEdicao(*MainTable))
        Item("CODIGO_BEM_INICIAL").SetAsString(codBemNew);

    // The register must hold what was asked for, or the item is not stored.
    const int gerados =
        ValorSQL(banco(), u"SELECT COUNT(*) FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"_s,
                 {{u"ITEM"_s, item}})
            .toInt();
    if (gerados != std::max(quantidade, 1)) {
        ui::MessageDlg(u"ATENÇÃO! Os bens do item não foram gerados no Patrimônio. Por favor, verifique!"_s,
                       ui::mtError, ui::mbOK);
        return false;
    }
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::atualizaDadosBemPatrimonio()
{
    const double id =
        IdBemPorCodigo(Item("CODIGO_BEM_INICIAL").Value(), Cabecalho("CODIGO_EMPRESA").AsFloat());
    if (id == 0)
        return;
    db::Query q(&banco());
    q.SQL.SetText(
        u"UPDATE KORDA_FIS.BEM SET DESCRICAO = :DESCRICAO_BEM, COMPLEMENTO = :COMPLEMENTO_BEM,\n"
        u"  ID_CATEGORIA = :ID_CATEGORIA_BEM, ID_MARCA_BEM = :ID_MARCA_BEM, ID_MODELO_BEM = :ID_MODELO_BEM,\n"
        u"  VALOR_AQUISICAO = :VALOR_UNITARIO_ITEM, VALOR_BASE_DEPRECIACAO = :VALOR_BASE_DEPRECIACAO_BEM,\n"
        u"  VALOR_DEPRECIACAO_ACUMULADA = :VALOR_DEPRECIACAO_ACUMULADA, VIDA_UTIL = :VIDA_UTIL_BEM,\n"
        u"  TAXA_DEPRECIACAO = :TAXA_DEPRECIACAO_BEM, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO_BEM,\n"
        u"  ID_LOCAL = :ID_LOCAL_BEM, RESPONSAVEL = :RESPONSAVEL_BEM, OBSERVACAO_LOCAL = "
        u":OBSERVACAO_LOCAL_BEM,\n"
        u"  VALOR_BASE_CIAP = :VALOR_BASE_CIAP_BEM, CREDITA_PIS = :CREDITA_PIS, ALIQUOTA_PIS = "
        u":ALIQUOTA_PIS,\n"
        u"  CREDITA_COFINS = :CREDITA_COFINS, ALIQUOTA_COFINS = :ALIQUOTA_COFINS,\n"
        u"  NUMERO_PARCELA_CIAP = :NUMERO_PARCELA_CIAP_BEM, VALOR_ORIGINAL_CIAP = :VALOR_ORIGINAL_CIAP_BEM\n"
        u" WHERE ID_BEM = :ID"_s);
    for (int i = 0; i < q.ParamCount(); ++i) {
        db::Param& p = q.Params[i];
        if (p.Name() == u"ID")
            p.SetAsFloat(id);
        else
            p.SetValue(MainTable->FieldByName(p.Name()).Value());
    }
    q.ExecSQL();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PatrimonioAntesDeGravar(db::Dataset& d)
{
    // Items stored without the form (the list's own edits) have no asset rules to run.
    if (!MainTable || controle_patrimonial != 1)
        return;
    if (!validaSomaParcelaCIAPBem())
        rtl::Abort();
    if (d.State() == db::DataSetState::Edit)
        atualizaDadosBemPatrimonio();
    else if (d.State() == db::DataSetState::Insert && !GerarBem())
        rtl::Abort();
}

// Asset data lookups.

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton8Click()
{
    Foca(DBEdit29);
    const rtl::Variant codigo = pesquisa2(u"SELECT DESCRICAO \"Descrição\", CODIGO_BEM \"Código\"\n"
                                          u"  FROM KORDA_FIS.BEM WHERE DATA_BAIXA IS NULL"_s,
                                          2);
    if (rtl::VarIsNull(codigo) || !ItemEditando())
        return;
    Item("CODIGO_BEM").SetAsString(codigo.toString());
    DBEdit29Exit(DBEdit29);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit29Exit(QObject*)
{
    if (Item("CODIGO_BEM").IsNull())
        return;
    Q_Bem.Close();
    Q_Bem.ParamByName(u"CODIGO_BEM"_s).SetValue(Item("CODIGO_BEM").Value());
    Q_Bem.Open();
    if (Q_Bem.IsEmpty() || !ItemEditando())
        return;
    static const std::pair<const char*, const char*> kCopia[] = {
        {"DESCRICAO_BEM", "DESCRICAO"},
        {"ID_BEM", "ID_BEM"},
        {"COMPLEMENTO_BEM", "COMPLEMENTO"},
        {"ID_CATEGORIA_BEM", "ID_CATEGORIA"},
        {"ID_MARCA_BEM", "ID_MARCA_BEM"},
        {"ID_MODELO_BEM", "ID_MODELO_BEM"},
        {"NUMERO_SERIE_BEM", "NUMERO_SERIE"},
        {"VALOR_BASE_DEPRECIACAO_BEM", "VALOR_BASE_DEPRECIACAO"},
        {"VIDA_UTIL_BEM", "VIDA_UTIL"},
        {"TAXA_DEPRECIACAO_BEM", "TAXA_DEPRECIACAO"},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA"},
        {"CODIGO_OBJETO_CUSTO_BEM", "CODIGO_OBJETO_CUSTO"},
        {"ID_LOCAL_BEM", "ID_LOCAL"},
        {"RESPONSAVEL_BEM", "RESPONSAVEL"},
        {"DESCRICAO_CATEGORIA_BEM", "DESC_CATEGORIA"},
        {"CODIGO_MARCA_BEM", "CODIGO_MARCA_BEM"},
        {"DESCRICAO_MARCA_BEM", "DESC_MARCA_BEM"},
        {"CODIGO_MODELO_BEM", "CODIGO_MODELO_BEM"},
        {"DESCRICAO_MODELO_BEM", "DESC_MODELO_BEM"},
        {"DESCRICAO_OBJETO_CUSTO_BEM", "DESC_OBJETO_CUSTO"},
        {"DESCRICAO_LOCAL_BEM", "DESC_LOCAL"},
    };
    for (const auto& [item, bem] : kCopia)
        Item(item).SetValue(Q_Bem.FieldByName(QString::fromUtf8(bem)).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit35Exit(QObject*)
{
    if (Item("CODIGO_AGREGADO").IsNull()) {
        if (ItemEditando()) {
            Item("DESC_AGREGADO").SetAsString(QString());
            Item("ID_AGREGADO").Clear();
        }
        return;
    }
    Q_Bem.Close();
    Q_Bem.ParamByName(u"CODIGO_BEM"_s).SetValue(Item("CODIGO_AGREGADO").Value());
    Q_Bem.Open();
    if (Q_Bem.IsEmpty() || !ItemEditando())
        return;
    Item("DESC_AGREGADO").SetValue(Q_Bem.FieldByName(u"DESCRICAO"_s).Value());
    Item("ID_AGREGADO").SetValue(Q_Bem.FieldByName(u"ID_BEM"_s).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit23Exit(QObject*)
{
    if (Item("CODIGO_OBJETO_CUSTO_BEM").IsNull())
        return;
    Item("DESCRICAO_OBJETO_CUSTO_BEM")
        .SetValue(BuscaValorCampo(u"KORDA_GER.OBJETO_CUSTO"_s, u"DESCRICAO"_s, u"CODIGO_OBJETO_CUSTO"_s,
                                  u"ATIVO = 1"_s, Item("CODIGO_OBJETO_CUSTO_BEM").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit28Exit(QObject*)
{
    if (Item("ID_LOCAL_BEM").IsNull())
        return;
    Item("DESCRICAO_LOCAL_BEM")
        .SetValue(BuscaValorCampo(u"KORDA_FIS.LOCAL"_s, u"DESCRICAO"_s, u"ID_LOCAL"_s, QString(),
                                  Item("ID_LOCAL_BEM").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit25Exit(QObject*)
{
    if (Item("CODIGO_MARCA_BEM").IsNull())
        return;
    db::Query m(&banco());
    m.SQL.SetText(
        u"SELECT ID_MARCA_BEM, DESCRICAO FROM KORDA_FIS.MARCA_BEM WHERE CODIGO_MARCA_BEM = :CODIGO"_s);
    m.ParamByName(u"CODIGO"_s).SetValue(Item("CODIGO_MARCA_BEM").Value());
    m.Open();
    Item("ID_MARCA_BEM").SetValue(m.FieldByName(u"ID_MARCA_BEM"_s).Value());
    Item("DESCRICAO_MARCA_BEM").SetValue(m.FieldByName(u"DESCRICAO"_s).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit24Exit(QObject*)
{
    if (Item("CODIGO_MODELO_BEM").IsNull() || Item("ID_MARCA_BEM").IsNull())
        return;
    db::Query m(&banco());
    m.SQL.SetText(u"SELECT ID_MODELO_BEM, DESCRICAO FROM KORDA_FIS.MODELO_BEM\n"
                  u" WHERE CODIGO_MODELO_BEM = :CODIGO AND ID_MARCA_BEM = :MARCA"_s);
    m.ParamByName(u"CODIGO"_s).SetValue(Item("CODIGO_MODELO_BEM").Value());
    m.ParamByName(u"MARCA"_s).SetValue(Item("ID_MARCA_BEM").Value());
    m.Open();
    Item("ID_MODELO_BEM").SetValue(m.FieldByName(u"ID_MODELO_BEM"_s).Value());
    Item("DESCRICAO_MODELO_BEM").SetValue(m.FieldByName(u"DESCRICAO"_s).Value());
}
