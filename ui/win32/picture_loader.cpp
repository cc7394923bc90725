/*
 * Loads pictures through the Windows Imaging Component into Picture objects, which own a top-down
 * 32-bit DIB section. Each loader creates a factory and a decoder, takes a frame and passes it
 * through Convert. Convert turns the frame into premultiplied BGRA and can scale it, then
 * ToPicture copies the pixels into a new DIB section. Animations draw each frame onto a canvas
 * that keeps building up, and store a scaled copy per frame. DrawPicture alpha-blends a Picture
 * into any rectangle.
 */
#include "ui/win32/picture_loader.h"

#include <wincodec.h>

#include <algorithm>

#include "platform/win32/com_owner.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::ComPtr;
using kvx::win32::ComScope;
using kvx::win32::WideArg;

// Spelled out here: the import library does not carry the imaging GUIDs.
constexpr CLSID kImagingFactory = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
// Passed with the class identifier above to create the imaging factory.
constexpr IID kImagingFactoryInterface = {
    0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
// The pixel format Convert asks for. The alpha blending in Compose and DrawPicture relies on
// premultiplied pixels.
constexpr GUID kPremultipliedBgra = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x10}};

bool CreateFactory(ComPtr<IWICImagingFactory>& factory) {
  return SUCCEEDED(
      kvx::win32::com::CreateInstance(kImagingFactory, kImagingFactoryInterface, factory.out_untyped()));
}

// A top-down 32-bit DIB section filled from a decoded source.
Picture ToPicture(IWICBitmapSource* source) {
  UINT width = 0, height = 0;
  // A zero-sized or unreadable source gives an empty Picture.
  if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  // A negative height makes the DIB top-down, so rows copied top first land in order.
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return {};
  // Four bytes per pixel, with no padding between rows. A 48 × 48 picture has 192-byte rows and
  // takes 9216 bytes.
  const UINT stride = width * 4;
  if (FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    return {};
  }
  return Picture(bitmap, static_cast<int>(width), static_cast<int>(height));
}

// Converts a frame to premultiplied BGRA and scales it when a size is asked.
Picture Convert(IWICImagingFactory* factory, IWICBitmapSource* frame, int width, int height) {
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame, kPremultipliedBgra, WICBitmapDitherTypeNone, nullptr,
                                   0.0, WICBitmapPaletteTypeCustom))) {
    return {};
  }
  // A zero or negative width or height keeps the frame's own size.
  if (width <= 0 || height <= 0) return ToPicture(converter.get());
  ComPtr<IWICBitmapScaler> scaler;
  if (FAILED(factory->CreateBitmapScaler(scaler.out())) ||
      FAILED(scaler->Initialize(converter.get(), static_cast<UINT>(width),
                                static_cast<UINT>(height), WICBitmapInterpolationModeFant))) {
    return {};
  }
  return ToPicture(scaler.get());
}

Picture FirstFrame(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, int width,
                   int height) {
  ComPtr<IWICBitmapFrameDecode> frame;
  // Only frame 0 is used.
  if (FAILED(decoder->GetFrame(0, frame.out()))) return {};
  return Convert(factory, frame.get(), width, height);
}

bool ResourceBytes(const wchar_t* type, const wchar_t* name, const BYTE*& data, DWORD& size) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  size = found ? SizeofResource(module, found) : 0;
  // Succeeds only when the resource was found, locked and is not empty.
  return data != nullptr && size > 0;
}

Picture LoadBitmapResource(IWICImagingFactory* factory, const wchar_t* name, int width,
                           int height) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) return {};
  ComPtr<IWICBitmap> source;
  Picture picture;
  if (SUCCEEDED(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha,
                                                 source.out()))) {
    picture = Convert(factory, source.get(), width, height);
  }
  // Convert has copied the pixels into its own DIB by now, so the loaded bitmap can be deleted.
  DeleteObject(bitmap);
  return picture;
}

// One GIF frame's place and delay, from its metadata (0 when absent).
struct FrameFacts {
  // The delay defaults to 100 ms.
  int left = 0, top = 0, delay_ms = 100;
};

int MetadataNumber(IWICMetadataQueryReader* reader, const wchar_t* query) {
  PROPVARIANT value;
  PropVariantInit(&value);
  // This is -1 when the query fails or the value is not a 16-bit unsigned number.
  int number = -1;
  if (SUCCEEDED(reader->GetMetadataByName(query, &value)) && value.vt == VT_UI2) {
    number = value.uiVal;
  }
  kvx::win32::com::ClearPropVariant(&value);
  return number;
}

FrameFacts ReadFrameFacts(IWICBitmapFrameDecode* frame) {
  FrameFacts facts;
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(reader.out()))) return facts;
  facts.left = std::max(0, MetadataNumber(reader.get(), L"/imgdesc/Left"));
  facts.top = std::max(0, MetadataNumber(reader.get(), L"/imgdesc/Top"));
  const int delay = MetadataNumber(reader.get(), L"/grctlext/Delay");  // hundredths
  // The delay is in hundredths of a second: 5 becomes 50 ms. Values of 0 and 1 keep the 100 ms
  // default.
  if (delay > 1) facts.delay_ms = delay * 10;
  return facts;
}

// Draws a frame over the canvas made so far (GIF frames may cover only part of it).
void Compose(HDC canvas_dc, const Picture& frame, const FrameFacts& facts) {
  HDC frame_dc = CreateCompatibleDC(canvas_dc);
  HGDIOBJ old = SelectObject(frame_dc, frame.bitmap());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // AC_SRC_ALPHA blends by each pixel's alpha, which needs the premultiplied pixels Convert
  // produces.
  GdiAlphaBlend(canvas_dc, facts.left, facts.top, frame.width(), frame.height(), frame_dc, 0, 0,
                frame.width(), frame.height(), blend);
  SelectObject(frame_dc, old);
  DeleteDC(frame_dc);
}

Picture ScaledCopy(IWICImagingFactory* factory, const Picture& canvas, int width, int height) {
  ComPtr<IWICBitmap> source;
  // The canvas is already premultiplied, so its alpha is taken as such.
  if (FAILED(factory->CreateBitmapFromHBITMAP(canvas.bitmap(), nullptr, WICBitmapUsePremultipliedAlpha,
                                              source.out()))) {
    return {};
  }
  return Convert(factory, source.get(), width, height);
}

}  // namespace

// The target is reset before the swap, so other ends up empty and its bitmap is not deleted twice.
Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    Reset();
    std::swap(bitmap_, other.bitmap_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
  }
  return *this;
}

void Picture::Reset() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  width_ = height_ = 0;
}

Picture LoadPictureFile(text::TextView path, int width, int height) {
  // The COM objects below are declared after the scope, so they are released before it ends.
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  if (!CreateFactory(factory) ||
      FAILED(factory->CreateDecoderFromFilename(WideArg(path), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out()))) {
    return {};
  }
  return FirstFrame(factory.get(), decoder.get(), width, height);
}

Picture LoadPictureResource(const wchar_t* type, const wchar_t* name, int width, int height) {
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!CreateFactory(factory)) return {};
  // RT_BITMAP is an integer resource id, so comparing pointers matches the constant itself.
  if (type == RT_BITMAP) return LoadBitmapResource(factory.get(), name, width, height);
  const BYTE* data = nullptr;
  DWORD size = 0;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  if (!ResourceBytes(type, name, data, size) || FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                              WICDecodeMetadataCacheOnDemand, decoder.out()))) {
    return {};
  }
  return FirstFrame(factory.get(), decoder.get(), width, height);
}

AnimationFrames LoadAnimationFile(text::TextView path, int width, int height) {
  AnimationFrames result;
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  UINT count = 0;
  if (!CreateFactory(factory) ||
      FAILED(factory->CreateDecoderFromFilename(WideArg(path), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())) ||
      FAILED(decoder->GetFrameCount(&count)) || count == 0) {
    return result;
  }
  // The first frame, at its own size, becomes the canvas, so the canvas has the first frame's
  // size.
  Picture canvas = FirstFrame(factory.get(), decoder.get(), 0, 0);
  if (!canvas) return result;
  HDC canvas_dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(canvas_dc, canvas.bitmap());
  for (UINT index = 0; index < count; ++index) {
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(index, frame.out()))) break;
    const FrameFacts facts = ReadFrameFacts(frame.get());
    // Frame 0 already is the canvas. Each later frame is drawn over everything drawn so far, at
    // its own offset.
    if (index > 0) Compose(canvas_dc, Convert(factory.get(), frame.get(), 0, 0), facts);
    // GDI may batch drawing, so it is flushed before the imaging component reads the canvas bits.
    GdiFlush();
    // Each frame gets its own copy, scaled to the asked size or kept at the canvas size, because
    // the canvas keeps changing.
    result.frames.push_back(ScaledCopy(factory.get(), canvas, width > 0 ? width : canvas.width(),
                                       height > 0 ? height : canvas.height()));
    result.delays_ms.push_back(facts.delay_ms);
  }
  SelectObject(canvas_dc, old);
  DeleteDC(canvas_dc);
  return result;
}

void DrawPicture(HDC dc, const Picture& picture, const RECT& dest) {
  // An empty Picture draws nothing.
  if (!picture) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture.bitmap());
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The whole picture is stretched to fit dest.
  GdiAlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source, 0,
                0, picture.width(), picture.height(), blend);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace kvx::ui::win32
