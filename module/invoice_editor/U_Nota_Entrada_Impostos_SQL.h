#pragma once

#include <QString>

// The statements of the editor's taxes tab.
QString SQLGridTributacao();
QString SQLUpdAlteraTributacao();
QString SQLUpdInsereTributacao();
QString SQLUpdExcluiTributacao();
QString SQLOutraTributacao();
QString SQLUpdAlteraOutraTributacao();
QString SQLUpdInsereOutraTributacao();
QString SQLObservacaoImposto();
QString SQLNaturezaOperacao();
// The nature lookup without its kind filter and order (the caller adds both).
QString SQLPesquisaNatureza();
// The tax types the invoice may carry besides its item taxes (:CODIGO_PAIS,
// :SEQUENCIAL_CATEGORIA_ENTRADA), without the exclusions by freight.
QString SQLTiposImpostoPermitidos();
// The retention codes of a tax type (:CODIGO_TIPO_IMPOSTO).
QString SQLRetencoesPermitidas();
