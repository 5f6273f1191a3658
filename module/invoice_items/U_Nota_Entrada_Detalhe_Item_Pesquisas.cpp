// The item's lookups: the material (with the supplier's own codes), the
// supplier's code typed in "Código Fabricante", the stock room and the
// PIS/COFINS credit base and type of the item's CFOP; and the purchase unit
// the database gives the material on the invoice.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridColumn.h"

#include <QLineEdit>
#include <QToolButton>

#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

template <class T> class Dialogo {
public:
    explicit Dialogo(T* global)
        : m_dialogo(global)
    {
        if (!m_dialogo) {
            m_proprio = std::make_unique<T>();
            m_dialogo = m_proprio.get();
        }
    }
    T* operator->() const { return m_dialogo; }
    T& operator*() const { return *m_dialogo; }

private:
    T* m_dialogo;
    std::unique_ptr<T> m_proprio;
};

bool Gravavel(const db::Field& f)
{
    return !f.ReadOnly && f.DataSet().CanModify();
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPesquisas()
{
    b_fornecedor = Botao(pnlCodigo, DBEdit1, "b_fornecedor");
    b_almoxarifado = Botao(pnlCodigo, DBEdit11, "b_almoxarifado");
    QWidget* pis = DBEdit49->parentWidget();
    b_base_credito = Botao(pis, DBEdit49, "b_base_credito");
    b_tipo_credito = Botao(pis, DBEdit50, "b_tipo_credito");

    Edit1 = ui::create<QLineEdit>(pnlCodigo, u"Edit1"_s);
    item_entrada::Rotulado(pnlCodigo, Edit1, u"Código Fabricante"_s);
    ui::events(Edit1).OnExit = [this](QObject* s) { Edit1Exit(s); };

    using T = TF_Nota_Entrada_Detalhe_Item_Novo;
    const auto clique = [this](QToolButton* b, void (T::*handler)(QObject*)) {
        connect(b, &QToolButton::clicked, this,
                [this, handler, b] { ui::guard([&] { (this->*handler)(b); }); });
    };
    clique(b_fornecedor, &T::b_fornecedorClick);
    clique(b_almoxarifado, &T::b_almoxarifadoClick);
    clique(b_base_credito, &T::b_base_creditoClick);
    clique(b_tipo_credito, &T::b_tipo_creditoClick);
}

// ---- Material

void TF_Nota_Entrada_Detalhe_Item_Novo::b_fornecedorClick(QObject*)
{
    Foca(DBEdit1);
    const double fornecedor = Cabecalho("CODIGO_FORNECEDOR").AsFloat();
    const bool porFornecedor =
        BuscaConfiguracao(u"UTILIZA_MATERIAL_FORNECEDOR"_s).toInt() == 1 && fornecedor != 0;
    QString sql =
        u"SELECT M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", P.SEQUENCIAL_PRODUTO \"Código Produto\",\n"
        u"       CASE M.SITUACAO WHEN 'D' THEN 'Desbloqueado' WHEN 'B' THEN 'Bloqueado' END \"Situação\""_s;
    if (porFornecedor)
        sql += u",\n       MF.CODIGO_MATERIAL_FORNECEDOR \"Código Fornecedor\""_s;
    sql += u"\n  FROM KORDA_MAT.MATERIAL M\n"
           u"  LEFT JOIN KORDA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"_s;
    if (porFornecedor)
        sql += u"  LEFT JOIN KORDA_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"_s;
    sql += u" WHERE 1 = 1\n"_s;
    if (porFornecedor)
        sql += u"   AND (MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR OR MF.CODIGO_FORNECEDOR IS NULL)\n"_s;
    if (Editor.solicita_boletim_ocorrencia == 1)
        sql +=
            u"   AND EXISTS (SELECT 1 FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI, KORDA_VEN.PRODUTO PB\n"
            u"                WHERE PB.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO\n"
            u"                  AND PB.CODIGO_MATERIAL = M.CODIGO_MATERIAL)\n"_s;

    Dialogo<TF_PesquisaGlobal2> pesquisa(F_PesquisaGlobal2);
    if (porFornecedor)
        pesquisa->Valores = {{u"CODIGO_FORNECEDOR"_s, rtl::Variant(fornecedor)}};
    ui::DatasetModel* modelo = pesquisa->DBGrid1->model();
    modelo->OnCellStyle = [this, &pesquisa](int linha, int, ui::CellStyle& estilo) {
        CorGridPesquisa(*pesquisa, linha, estilo);
    };
    struct Restaura {
        ui::DatasetModel* modelo;
        ~Restaura() { modelo->OnCellStyle = nullptr; }
    } restaura{modelo};
    const rtl::Variant codigo = pesquisa->Open(sql, 2, 1, 1, pgWordSearch);
    if (codigo.isNull() || !Gravavel(Item("CODIGO_MATERIAL")))
        return;
    if (!ItemEditando())
        MainTable->Edit();
    Item("CODIGO_MATERIAL").SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

// A blocked material is drawn red; the selected cell keeps its white font.
void TF_Nota_Entrada_Detalhe_Item_Novo::CorGridPesquisa(TF_PesquisaGlobal2& Pesquisa, int Linha,
                                                        ui::CellStyle& Estilo)
{
    ui::DatasetModel* modelo = Pesquisa.DBGrid1->model();
    if (Linha == modelo->currentRow() && Pesquisa.DBGrid1->view()->hasFocus())
        Estilo.FontColor = ui::clWhite;
    else if (modelo->valueAt(Linha, u"Situação"_s).toString() == u"Bloqueado")
        Estilo.FontColor = ui::clRed;
}

// ---- The supplier's own code of the material

void TF_Nota_Entrada_Detalhe_Item_Novo::Edit1Exit(QObject*)
{
    const QString texto = Edit1->text();
    if (texto.trimmed().isEmpty())
        return;
    auto q = Consulta(
        u"SELECT MF.CODIGO_MATERIAL, M.NOME FROM KORDA_MAT.MATERIAL_FORNECEDOR MF, KORDA_MAT.MATERIAL M\n"
        u" WHERE M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL\n"
        u"   AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
        u"   AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR"_s);
    q->ParamByName(u"CODIGO_FORNECEDOR"_s).SetValue(Cabecalho("CODIGO_FORNECEDOR").Value());
    q->ParamByName(u"CODIGO_MATERIAL_FORNECEDOR"_s).SetAsString(texto);
    q->Open();
    if (q->IsEmpty()) {
        ui::MessageDlg(u"Código Material Fornecedor não Cadastrado !"_s, ui::mtError, ui::mbOK);
        Foca(DBEdit1);
        return;
    }
    if (!ItemEditando())
        MainTable->Edit();
    if (Gravavel(Item("CODIGO_MATERIAL"))) {
        Item("NOME_MATERIAL").SetValue(q->Fields(1).Value());
        Item("CODIGO_MATERIAL").SetValue(q->Fields(0).Value());
    }
    Item("CODIGO_MATERIAL_FORNECEDOR").SetAsString(texto);
    Foca(ui::isShown(DBEdit19) ? static_cast<QWidget*>(DBEdit19) : DBEdit13);

    try {
        auto unidade = Consulta(
            u"SELECT M.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO FROM KORDA_MAT.MATERIAL M\n"
            u"  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA\n"
            u" WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL"_s);
        unidade->ParamByName(u"CODIGO_MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
        unidade->Open();
        if (!unidade->IsEmpty()) {
            Item("UNIDADE_ENTRADA").SetValue(unidade->Fields(0).Value());
            Item("DESC_UNIDADE_ENTRADA").SetValue(unidade->Fields(1).Value());
        }
    } catch (const std::exception&) {
        // The unit is only a default: the user still picks it.
    }
    UnidadeCompra();
    reabreUnidade();

    if (MainTable->State() == db::DataSetState::Insert && Item("CODIGO_MATERIAL").AsFloat() != 0) {
        auto almox =
            Consulta(u"SELECT CODIGO_ALMOXARIFADO FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO"_s);
        almox->ParamByName(u"CODIGO"_s).SetValue(Item("CODIGO_MATERIAL").Value());
        almox->Open();
        if (almox->IsEmpty()) {
            ui::MessageDlg(u"Este material não possui almoxarifado !"_s, ui::mtError, ui::mbOK);
            rtl::Abort();
        }
        Item("CODIGO_ALMOXARIFADO").SetValue(almox->Fields(0).Value());
    }
}

// The purchase unit is a default the database knows: a failure leaves the
// item's unit as it is.
void TF_Nota_Entrada_Detalhe_Item_Novo::UnidadeCompra()
{
    try {
        auto q =
            Consulta(u"SELECT KORDA_MAT.F_UNIDADE_COMPRA(:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL) RESULT "
                     u"FROM DUAL"_s);
        q->ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
        q->ParamByName(u"CODIGO_MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
        q->Open();
        if (Item("CODIGO_UNIDADE_MEDIDA").IsNull() && !q->IsEmpty())
            Item("CODIGO_UNIDADE_MEDIDA").SetValue(q->Fields(0).Value());
    } catch (const std::exception&) {
    }
}

// ---- Stock room

void TF_Nota_Entrada_Detalhe_Item_Novo::b_almoxarifadoClick(QObject*)
{
    Foca(DBEdit11);
    Dialogo<TF_PesquisaGlobal> pesquisa(F_PesquisaGlobal);
    pesquisa->Query.Close();
    pesquisa->Query.SQL.Clear();
    pesquisa->Query.SQL.Add(u"SELECT A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\"\n"
                            u"  FROM KORDA_MAT.V_ALMOXARIFADO A\n"
                            u" WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                            u"   AND EXISTS (SELECT 1 FROM KORDA_MAT.ESTOQUE E\n"
                            u"                WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                            u"                  AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL AND E.ATIVO = 1)\n"
                            u" ORDER BY A.NOME"_s);
    pesquisa->Query.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Cabecalho("CODIGO_EMPRESA").Value());
    pesquisa->Query.ParamByName(u"CODIGO_MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    pesquisa->ResultField = 2;
    pesquisa->WordSearch = false;
    const rtl::Variant codigo = pesquisa->Open();
    if (codigo.isNull())
        return;
    if (!ItemEditando())
        MainTable->Edit();
    Item("CODIGO_ALMOXARIFADO").SetValue(codigo);
    DBEdit11Exit(DBEdit11);
}

// ---- PIS/COFINS credit base and type of the item's CFOP

void TF_Nota_Entrada_Detalhe_Item_Novo::b_base_creditoClick(QObject*)
{
    Foca(DBEdit49);
    Dialogo<TF_PesquisaGlobal2> pesquisa(F_PesquisaGlobal2);
    pesquisa->Valores = {{u"CODIGO_NATUREZA_OPERACAO"_s, Item("CODIGO_NATUREZA_OPERACAO").Value()}};
    const rtl::Variant codigo =
        pesquisa->Open(u"SELECT B.CODIGO_BASE_CREDITO \"Código\", B.DESCRICAO \"Descrição\"\n"
                       u"  FROM KORDA_FIS.BASE_CREDITO_PIS_COFINS B, KORDA_FIS.BASE_CREDITO_CFOP C\n"
                       u" WHERE C.CODIGO_BASE_CREDITO = B.CODIGO_BASE_CREDITO\n"
                       u"   AND C.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO\n"
                       u" ORDER BY B.CODIGO_BASE_CREDITO"_s,
                       1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    if (!ItemEditando())
        MainTable->Edit();
    Item("CODIGO_BASE_CREDITO").SetValue(codigo);
    DBEdit49Exit(DBEdit49);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_tipo_creditoClick(QObject*)
{
    Foca(DBEdit50);
    Dialogo<TF_PesquisaGlobal2> pesquisa(F_PesquisaGlobal2);
    pesquisa->Valores = {{u"CODIGO_NATUREZA_OPERACAO"_s, Item("CODIGO_NATUREZA_OPERACAO").Value()}};
    const rtl::Variant codigo =
        pesquisa->Open(u"SELECT T.CODIGO_TIPO_CREDITO \"Código\", T.DESCRICAO \"Descrição\"\n"
                       u"  FROM KORDA_FIS.TIPO_CREDITO_PIS_COFINS T, KORDA_FIS.TIPO_CREDITO_CFOP C\n"
                       u" WHERE C.CODIGO_TIPO_CREDITO = T.CODIGO_TIPO_CREDITO\n"
                       u"   AND C.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO\n"
                       u" ORDER BY T.CODIGO_TIPO_CREDITO"_s,
                       1, 2, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    if (!ItemEditando())
        MainTable->Edit();
    Item("CODIGO_TIPO_CREDITO").SetValue(codigo);
    DBEdit50Exit(DBEdit50);
}
