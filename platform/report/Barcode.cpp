#include "platform/report/Barcode.h"

#include "platform/report/ReportError.h"

#include <zint.h>

#include <memory>

namespace report {

namespace barcode {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int zintSymbology(BarcodeSymbology symbology)
{
    switch (symbology) {
    case BarcodeSymbology::Code128:
        return BARCODE_CODE128;
    case BarcodeSymbology::Interleaved2of5:
        break;
    }
    return BARCODE_C25INTER;
}

} // namespace barcode

std::vector<QRectF> barcodeBars(BarcodeSymbology symbology, const QString& data, const QSizeF& size)
{
    std::vector<QRectF> bars;
    if (data.isEmpty())
        return bars;
    std::unique_ptr<zint_symbol, barcode::SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw ReportError(QStringLiteral("Não foi possível criar o código de barras."));
    symbol->symbology = barcode::zintSymbology(symbology);
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int encoded = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw ReportError(QStringLiteral("Código de barras inválido \"%1\": %2")
                              .arg(data, QString::fromLatin1(symbol->errtxt)));
    const double sx = size.width() / symbol->vector->width;
    const double sy = size.height() / symbol->vector->height;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        bars.emplace_back(r->x * sx, r->y * sy, r->width * sx, r->height * sy);
    return bars;
}

} // namespace report
