#include "hostdb/LayoutNotaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

namespace hostdb {

namespace {

// A template as the designer writes it (the report layer's text format).
const char* const kLayoutFormulario = R"({
  "format": "korda-report", "version": 1, "units": "mm",
  "name": "NOTA FISCAL FORMULARIO 18X18", "source": "RBpp_NotaFiscal",
  "font": {"family": "Courier New", "size": 10},
  "page": {"paper": "custom", "sizeMm": [180, 180], "orientation": "portrait", "margins": [5, 5, 5, 5]},
  "bands": [
    {"type": "title", "name": "Cabecalho", "height": 150, "controls": [
      {"type": "label", "name": "Titulo", "left": 0, "top": 0, "width": 80, "height": 6, "text": "NOTA FISCAL"},
      {"type": "data", "name": "NUMERO_DOCUMENTO", "left": 120, "top": 0, "width": 40, "height": 6,
       "field": "NUMERO_DOCUMENTO"},
      {"type": "data", "name": "DATA_EMISSAO", "left": 120, "top": 8, "width": 40, "height": 6,
       "field": "DATA_EMISSAO", "mask": "dd/mm/yyyy"},
      {"type": "data", "name": "DESC_CATEGORIA", "left": 0, "top": 8, "width": 100, "height": 6,
       "field": "DESC_CATEGORIA"},
      {"type": "subreport", "name": "Itens", "left": 0, "top": 20, "width": 170, "height": 10, "report": {
        "source": "RBpp_ItemNota", "font": {"family": "Courier New", "size": 9},
        "bands": [{"type": "detail", "name": "DetalheItem", "height": 5, "controls": [
          {"type": "data", "name": "DESCRICAO", "left": 0, "top": 0, "width": 100, "height": 5, "field": "DESCRICAO"},
          {"type": "data", "name": "QUANTIDADE", "left": 100, "top": 0, "width": 30, "height": 5,
           "field": "QUANTIDADE", "align": "right"},
          {"type": "data", "name": "TOTAL_ITEM", "left": 135, "top": 0, "width": 35, "height": 5,
           "field": "TOTAL_ITEM", "align": "right"}]}]}},
      {"type": "data", "name": "VALOR_TOTAL", "left": 120, "top": 135, "width": 50, "height": 6,
       "field": "VALOR_TOTAL", "mask": "#,0.00", "align": "right"},
      {"type": "data", "name": "VALOR_TOTAL_EXTENSO", "left": 0, "top": 143, "width": 170, "height": 6,
       "field": "VALOR_TOTAL_EXTENSO", "wordWrap": true, "stretch": true}]}
  ]
})";

} // namespace

void fillLayoutNotaDemoData(db::Database& d)
{
    const char* layout =
        "INSERT INTO KORDA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT) "
        "VALUES (KORDA_FIS.SQ_LAYOUT_NOTA_FISCAL.NEXTVAL, :d, :l)";
    run(d, layout, {u"NOTA FISCAL FORMULARIO 18X18", QByteArray(kLayoutFormulario)});
    run(d, layout, {u"NOTA FISCAL EXPORTACAO", rtl::Variant()});
}

void registerLayoutNotaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillLayoutNotaDemoData);
}

} // namespace hostdb
