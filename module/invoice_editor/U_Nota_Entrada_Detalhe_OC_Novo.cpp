#include "module/invoice_editor/U_Nota_Entrada_Detalhe_OC_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra_SQL.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_OC_Novo::TF_Nota_Entrada_Detalhe_OC_Novo(db::DataSource& Linha, QWidget* AOwner)
    : ui::Form(AOwner)
    , DS_Notas(&Q_Notas)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_OC_Novo"_s);
    setWindowTitle(u"Notas de Entrada vinculadas ao Item da Ordem de Compra"_s);
    resize(900, 520);
    auto* coluna = new QVBoxLayout(this);

    auto* topo = new QWidget(this);
    topo->setObjectName(u"pnlOrdem"_s);
    auto* grade = new QGridLayout(topo);
    const auto campo = [&](QWidget* pai, QGridLayout* g, const char* nome, const char* rotulo,
                           const char* coluna_, int linha, int col) {
        auto* r = new QLabel(QString::fromUtf8(rotulo), pai);
        auto* e = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
        e->setDataSource(&Linha);
        e->setDataField(QString::fromUtf8(coluna_));
        ui::setReadOnly(e, true);
        e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(r, linha, col);
        g->addWidget(e, linha, col + 1);
        return e;
    };
    grade->addWidget(new QLabel(u"Material"_s, topo), 0, 0);
    lblMaterial = ui::create<QLabel>(topo, u"lblMaterial"_s);
    grade->addWidget(lblMaterial, 0, 1, 1, 5);
    edtOrdem = campo(topo, grade, "edtOrdem", "Ano / Ordem Compra", "ANO_NUMERO_ORDEM_COMPRA", 1, 0);
    edtUnitario = campo(topo, grade, "edtUnitario", "Valor Unitário", "VALOR_UNITARIO", 2, 0);
    edtImpostos = campo(topo, grade, "edtImpostos", "Impostos", "VALOR_IMPOSTOS", 3, 0);
    edtFrete = campo(topo, grade, "edtFrete", "Frete", "FRETE", 4, 0);
    edtAcrescimos = campo(topo, grade, "edtAcrescimos", "Acréscimos", "ACRESCIMO_VALOR", 2, 2);
    edtDescontos = campo(topo, grade, "edtDescontos", "Descontos", "DESCONTO_VALOR", 3, 2);
    edtTotal = campo(topo, grade, "edtTotal", "Valor Total", "VALOR_TOTAL", 4, 2);

    gbQuantidade = ui::create<QGroupBox>(topo, u"gbQuantidade"_s);
    gbQuantidade->setTitle(u"Quantidade"_s);
    auto* quantidades = new QGridLayout(gbQuantidade);
    edtComprada = campo(gbQuantidade, quantidades, "edtComprada", "Quantidade Comprada", "QUANTIDADE", 0, 0);
    edtRecebida =
        campo(gbQuantidade, quantidades, "edtRecebida", "Quantidade Recebida", "QUANTIDADE_RECEBIDA", 1, 0);
    edtSaldo = campo(gbQuantidade, quantidades, "edtSaldo", "Saldo", "QUANTIDADE_SALDO", 2, 0);
    grade->addWidget(gbQuantidade, 1, 4, 4, 2);
    coluna->addWidget(topo);

    gbNotas = ui::create<QGroupBox>(this, u"gbNotas"_s);
    gbNotas->setTitle(u" Notas de Entrada "_s);
    auto* notas = new QVBoxLayout(gbNotas);
    grdNotas = ui::create<ui::DataGrid>(gbNotas, u"grdNotas"_s);
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
        ui::FooterKind rodape;
        const char16_t* formato;
    } colunas[] = {{u"MODELO", u"Mod.", ui::FooterKind::None, u""},
                   {u"ESPECIE", u"Esp.", ui::FooterKind::None, u""},
                   {u"SERIE", u"Série", ui::FooterKind::None, u""},
                   {u"NOTA_ENTRADA", u"Documento", ui::FooterKind::None, u""},
                   {u"DATA_EMISSAO", u"Emissão", ui::FooterKind::None, u""},
                   {u"DATA_ENTRADA", u"Entrada", ui::FooterKind::None, u""},
                   {u"SITUACAO", u"Situação", ui::FooterKind::None, u""},
                   {u"CODIGO_FORNECEDOR", u"Remetente", ui::FooterKind::None, u""},
                   {u"RAZAO_SOCIAL", u"Razão Social", ui::FooterKind::None, u""},
                   {u"QUANTIDADE", u"Quantidade", ui::FooterKind::Sum, u",0.0000"},
                   {u"CODIGO_UNIDADE_MEDIDA", u"Unid.", ui::FooterKind::None, u""},
                   {u"VALOR_UNITARIO", u"Unitário", ui::FooterKind::None, u""},
                   {u"VALOR_TOTAL", u"Valor Total", ui::FooterKind::Sum, u",0.00"}};
    for (const auto& c : colunas) {
        ui::GridColumn g;
        g.FieldName = QString::fromUtf16(c.campo);
        g.Caption = QString::fromUtf16(c.titulo);
        g.Footer = c.rodape;
        g.FooterFormat = QString::fromUtf16(c.formato);
        grdNotas->addColumn(g);
    }
    grdNotas->setFooterVisible(true);
    grdNotas->setDataSource(&DS_Notas);
    m_grade = grdNotas;
    notas->addWidget(grdNotas);
    coluna->addWidget(gbNotas, 1);

    Q_Notas.Name = u"Q_Notas"_s;
    Q_Notas.SQL.SetText(SQLNotasOrdemCompra());
}

TF_Nota_Entrada_Detalhe_OC_Novo::~TF_Nota_Entrada_Detalhe_OC_Novo()
{
    // The grid outlives the data source (members go before the child widgets).
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

void TF_Nota_Entrada_Detalhe_OC_Novo::AbreNotas(db::Database& Banco, const rtl::Variant& Ano,
                                                const rtl::Variant& Numero, const rtl::Variant& Material)
{
    Q_Notas.Close();
    Q_Notas.SetDatabase(&Banco);
    Q_Notas.ParamByName(u"ano_ordem_compra"_s).SetValue(Ano);
    Q_Notas.ParamByName(u"numero_ordem_compra"_s).SetValue(Numero);
    Q_Notas.ParamByName(u"codigo_material"_s).SetValue(Material);
    Q_Notas.Open();
}
