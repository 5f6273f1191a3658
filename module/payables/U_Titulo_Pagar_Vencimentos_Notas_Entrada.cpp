#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

#define VENCIMENTO_COLUNAS                                                                                   \
    u"SELECT DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos',\n"            \
    u"              'D', 'Outras Despesas', 'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão',\n"      \
    u"              'L', 'Folha de Pagamento') ORIGEM,\n"                                                    \
    u"       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE || ' - ' || E.DESCRICAO ESPECIE, "                  \
    u"T.NUMERO_TITULO,\n"                                                                                    \
    u"       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,\n"                                                  \
    u"       KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,\n"             \
    u"       KORDA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO\n"

// The invoice's titles linked on the title (when it is no instalment) and
// those that are its instalments.
const char16_t SQLVencimentos[] =
    u"SELECT /* PRG #7927 */ X.* FROM (\n" VENCIMENTO_COLUNAS u"  FROM KORDA_FIN.TITULO_PAGAR T\n"
    u"  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
    u"                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    u"UNION ALL\n" VENCIMENTO_COLUNAS u"  FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
    u"  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
    u"  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
    u" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X\n"
    u" ORDER BY X.DATA_EMISSAO, X.DATA_VENCIMENTO";
#undef VENCIMENTO_COLUNAS

} // namespace

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(u"F_Titulo_Pagar_Vencimentos_Notas_Entrada"_s);
    setWindowTitle(u"Vencimentos da Nota de Entrada"_s);
    Q_VencimentosNotaEntrada.Name = u"Q_VencimentosNotaEntrada"_s;
    Q_VencimentosNotaEntrada.SetDatabase(&DataModule_Library->Database1);
    Q_VencimentosNotaEntrada.SQL.SetText(QString::fromUtf16(SQLVencimentos));
    Q_VencimentosNotaEntrada.AfterOpen = [](db::Dataset& d) {
        for (const char16_t* c : {u"VALOR", u"VALOR_ABERTO", u"VALOR_LIQUIDADO"})
            d.FieldByName(QString::fromUtf16(c)).DisplayFormat = u",0.00"_s;
    };
    DS_VencimentosNotaEntrada.SetDataSet(&Q_VencimentosNotaEntrada);
    cxGridVencimentos = new ui::DataGrid(this);
    cxGridVencimentos->setObjectName(u"cxGridVencimentos"_s);
    cxGridVencimentos->setDataSource(&DS_VencimentosNotaEntrada);
    const struct {
        const char16_t* campo;
        const char16_t* caption;
    } colunas[] = {{u"ORIGEM", u"Origem"},
                   {u"SEQUENCIAL_TITULO_PAGAR", u"Chave"},
                   {u"ESPECIE", u"Espécie"},
                   {u"NUMERO_TITULO", u"Número Título"},
                   {u"DATA_EMISSAO", u"Emissão"},
                   {u"DATA_VENCIMENTO", u"Vencimento"},
                   {u"VALOR", u"Valor"},
                   {u"VALOR_ABERTO", u"Aberto"},
                   {u"VALOR_LIQUIDADO", u"Liquidado"}};
    for (const auto& c : colunas)
        cxGridVencimentos->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.caption));
    (new QVBoxLayout(this))->addWidget(cxGridVencimentos);
}

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada()
{
    // The grid shows the data source, a member: it goes first.
    delete cxGridVencimentos;
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow()
{
    Q_VencimentosNotaEntrada.Close();
    Q_VencimentosNotaEntrada.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetAsInteger(pb_Sequencial_Nota_Entrada);
    Q_VencimentosNotaEntrada.Open();
}
