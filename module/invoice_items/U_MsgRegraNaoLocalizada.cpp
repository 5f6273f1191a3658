#include "module/invoice_items/U_MsgRegraNaoLocalizada.h"

#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TF_MsgRegraNaoLocalizada* F_MsgRegraNaoLocalizada = nullptr;

QString TF_MsgRegraNaoLocalizada::TextoNatureza(int Natureza)
{
    switch (Natureza) {
    case 1:
        return QStringLiteral("Distribuidor");
    case 2:
        return QStringLiteral("Fabricante");
    case 3:
        return QStringLiteral("Operador Logístico");
    case 4:
        return QStringLiteral("Importador");
    default:
        return {};
    }
}

QString TF_MsgRegraNaoLocalizada::TextoEnquadramento(int Enquadramento)
{
    return Enquadramento == 1   ? QStringLiteral("Consumidor")
           : Enquadramento == 2 ? QStringLiteral("Simples Nacional")
                                : QString();
}

TF_MsgRegraNaoLocalizada::TF_MsgRegraNaoLocalizada(TF_Nota_Entrada_Detalhe_Item_Novo& Item, QWidget* AOwner)
    : ui::Form(AOwner)
    , m_item(Item)
{
    setObjectName(QStringLiteral("F_MsgRegraNaoLocalizada"));
    setWindowTitle(QStringLiteral("ATENÇÃO"));
    auto* layout = new QVBoxLayout(this);
    lblTitulo =
        new QLabel(QStringLiteral("Não foram localizadas todas as Regras de Impostos necessárias para "
                                  "realizar a entrada desse produto."),
                   this);
    ui::setFontColor(lblTitulo, ui::clRed);
    layout->addWidget(lblTitulo);

    const auto cab = [&](const char* nome) {
        const db::Field* f =
            Item.Cabecalho("SEQUENCIAL_NOTA_ENTRADA").DataSet().FindField(QString::fromUtf8(nome));
        return f ? f->AsString() : QString();
    };
    const auto it = [&](const char* nome) {
        return Item.MainTable->FieldByName(QString::fromUtf8(nome)).AsString();
    };
    const QString fornecedor =
        cab("CODIGO_FORNECEDOR") + QStringLiteral(" - ") + cab("RAZAO_SOCIAL_FORNECEDOR");
    const QString enquadramento = TextoEnquadramento(int(Item.Cabecalho("ENQUADRAMENTO").AsInteger()));
    GB_Item = Grupo(
        "GB_Item", " Ítem da Nota Entrada ",
        {{"Data Entrada", cab("DATA_ENTRADA")},
         {"Categoria", cab("SEQUENCIAL_CATEGORIA_ENTRADA") + QStringLiteral(" - ") + cab("NOME_CATEGORIA")},
         {"Material", it("CODIGO_MATERIAL") + QStringLiteral(" - ") + it("NOME_MATERIAL")}});
    GB_ICMS = Grupo("GB_ICMS", " Regra de ICMS não localizada ",
                    {{"UF Origem", cab("UF_CLIENTE_FORNECEDOR")},
                     {"UF Destino", cab("UF_EMPRESA")},
                     {"NCM", it("CODIGO_NCM")},
                     {"Natureza", TextoNatureza(int(Item.Cabecalho("NATUREZA_ESTABELECIMENTO").AsInteger()))},
                     {"Enquadramento", enquadramento}});
    GB_IPI = Grupo("GB_IPI", " Regra de IPI não localizada ",
                   {{"NCM", it("CODIGO_NCM")}, {"Fornecedor", fornecedor}});
    GB_PISCOFINS =
        Grupo("GB_PISCOFINS", " Regra de PIS/COFINS não localizada ",
              {{"NCM", it("CODIGO_NCM")}, {"Fornecedor", fornecedor}, {"Enquadramento", enquadramento}});
    B_OK = ui::create<QToolButton>(this, QStringLiteral("B_OK"));
    B_OK->setText(QStringLiteral("OK"));
    layout->addWidget(B_OK);
    connect(B_OK, &QToolButton::clicked, this, [this] { setModalResult(ui::mrOk); });
}

QGroupBox* TF_MsgRegraNaoLocalizada::Grupo(const char* nome, const char* titulo,
                                           std::initializer_list<std::pair<const char*, QString>> linhas)
{
    auto* g = ui::create<QGroupBox>(this, QString::fromUtf8(nome));
    g->setTitle(QString::fromUtf8(titulo));
    auto* form = new QFormLayout(g);
    for (const auto& [rotulo, valor] : linhas)
        form->addRow(QString::fromUtf8(rotulo), new QLabel(valor, g));
    layout()->addWidget(g);
    return g;
}

void TF_MsgRegraNaoLocalizada::ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS)
{
    ui::setShown(GB_ICMS, FaltaICMS);
    ui::setShown(GB_IPI, FaltaIPI);
    ui::setShown(GB_PISCOFINS, FaltaPISCOFINS);
    setFixedSize(sizeHint());
    ShowModal();
}
