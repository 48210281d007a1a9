/* The C interface of the two recognition engines: "qvsdc.so" (image adjustment and
 * segmentation of a page image into regions) and "qvtable.so" (ruled tables and their
 * cells). The library loads them from the engine folder its host names and looks every entry
 * point up when it loads one; a library lacking any of them is not used.
 *
 * Every entry point returns 0 for success or a negative QVENGINE_ERR_* code. Sessions are
 * opaque handles of the engine; an unknown one is refused, never dereferenced. Records an
 * engine hands out (regions, tables, their pictures and cells, an augmented image) belong to
 * the engine and stay valid until the session's next analysis, Clear or Close.
 *
 * Images are handed over as EngineImage records whose pixel rows stay the caller's. */
#ifndef QUIRE_RECOGNITION_ENGINE_H
#define QUIRE_RECOGNITION_ENGINE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QVENGINE_API __attribute__((visibility("default")))

/* The file names the engine libraries have in their folder. */
#define QVSDC_LIBRARY_NAME "qvsdc.so"
#define QVTABLE_LIBRARY_NAME "qvtable.so"
/* The scenes the library opens its sessions for. */
#define QVSDC_SCENE "scene_sdc"
#define QVTABLE_SCENE "scene_table"

#define QVENGINE_OK 0
#define QVENGINE_ERR_ARGUMENT (-1) /* null pointer, unknown session, index out of range */
#define QVENGINE_ERR_STATE (-2)    /* not initialised, or nothing analysed yet */
#define QVENGINE_ERR_IMAGE (-3)    /* an image record the engine cannot read */
#define QVENGINE_ERR_MODEL (-4)    /* the model file is missing or malformed */
#define QVENGINE_ERR_MEMORY (-5)   /* out of memory, or an image over the engine's pixel cap */
#define QVENGINE_ERR_SCENE (-6)    /* a scene the engine does not know */

/* Pixel formats of EngineImage. */
#define QVENGINE_GRAY8 1    /* 8-bit grey, no palette */
#define QVENGINE_BGRA32 2   /* blue, green, red, alpha */
#define QVENGINE_MASK8 3    /* 8 bits of 0 and 255: a black-and-white picture, a byte a pixel */
#define QVENGINE_BGR 4      /* blue, green, red (24 bits) or with a filler byte (32 bits) */
#define QVENGINE_BGRA 5     /* blue, green, red, alpha */
#define QVENGINE_BIT1 6     /* 1 bit, most significant first, 2 palette entries */
#define QVENGINE_PALETTE8 7 /* 8 bits indexing up to 256 palette entries */

/* One image, top-down rows. Palette entries are 0xAARRGGBB. */
typedef struct EngineImage {
    int32_t format;
    int32_t bitsPerPixel;
    int32_t stride;
    int32_t height;
    int32_t width;
    uint32_t* palette;
    int32_t paletteCount;
    uint8_t* pixels;
    int32_t byteCount; /* stride x height */
} EngineImage;

/* A box as four corners (x0, y0) top left, (x1, y1) top right, (x2, y2) bottom right,
 * (x3, y3) bottom left, in pixels of the analysed image. */
typedef struct EngineQuad {
    int32_t x0, y0, x1, y1, x2, y2, x3, y3;
} EngineQuad;

/* Region kinds of the segmentation. */
#define QVSDC_REGION_STAMP 1   /* coloured marks over the text: seals, signatures */
#define QVSDC_REGION_TEXT 2    /* text, left to be set again as type */
#define QVSDC_REGION_PICTURE 3 /* photographs and other halftone pictures */
#define QVSDC_REGION_GRAPHIC 4 /* line art: rules, frames, drawings */

typedef struct EngineRegion {
    int32_t type;
    int32_t reserved[3];
    EngineQuad quad;
    EngineImage* image; /* the region cut from the analysed image */
} EngineRegion;

typedef struct EngineCell {
    EngineQuad quad;
    int32_t row, column, rowSpan, columnSpan;
    int32_t reserved[8];
} EngineCell;

typedef struct EngineTable {
    int32_t rows;
    int32_t columns;
    int32_t cellCount;
    float angle;         /* degrees the table's rules lean by */
    EngineQuad textQuad; /* the box of the table */
    EngineCell* cells;
} EngineTable;

typedef void* QVENGINE_HANDLE;

/* The segmentation engine. Init reads the model file (a UTF-8 path); Open makes a session for
 * a scene. DibSDC analyses an image; GetRegionCount and GetRegion give its regions. Augment
 * deskews the last analysed image and evens out its background: out (which may be in) then
 * describes the improved image, held by the session. FileSDC analyses an image file. */
QVENGINE_API int QVSDC_Init(const char* modelPath);
QVENGINE_API int QVSDC_UnInit(void);
QVENGINE_API int QVSDC_Open(QVENGINE_HANDLE* session, const char* scene);
QVENGINE_API int QVSDC_SetParam(QVENGINE_HANDLE session, const char* name, const char* value);
QVENGINE_API int QVSDC_Augment(QVENGINE_HANDLE session, const EngineImage* in, EngineImage* out);
QVENGINE_API int QVSDC_FileSDC(QVENGINE_HANDLE session, const char* path);
QVENGINE_API int QVSDC_DibSDC(QVENGINE_HANDLE session, const EngineImage* image);
QVENGINE_API int QVSDC_GetRegionCount(QVENGINE_HANDLE session, int* count);
QVENGINE_API int QVSDC_GetRegion(QVENGINE_HANDLE session, int index, EngineRegion** region);
QVENGINE_API int QVSDC_Clear(QVENGINE_HANDLE session);
QVENGINE_API int QVSDC_Close(QVENGINE_HANDLE session);
QVENGINE_API void* QVSDC_Malloc(size_t size);
QVENGINE_API void QVSDC_Free(void* block);

/* The table engine: DetectTable finds the ruled tables of an image and their cells. */
QVENGINE_API int QVTABLE_Init(const char* modelPath);
QVENGINE_API int QVTABLE_UnInit(void);
QVENGINE_API int QVTABLE_Open(QVENGINE_HANDLE* session, const char* scene);
QVENGINE_API int QVTABLE_SetParam(QVENGINE_HANDLE session, const char* name, const char* value);
QVENGINE_API int QVTABLE_FileTable(QVENGINE_HANDLE session, const char* path);
QVENGINE_API int QVTABLE_DetectTable(QVENGINE_HANDLE session, const EngineImage* image);
QVENGINE_API int QVTABLE_GetTableCount(QVENGINE_HANDLE session, int* count);
QVENGINE_API int QVTABLE_GetTable(QVENGINE_HANDLE session, int index, EngineTable** table);
QVENGINE_API int QVTABLE_Clear(QVENGINE_HANDLE session);
QVENGINE_API int QVTABLE_Close(QVENGINE_HANDLE session);

#ifdef __cplusplus
}
#endif

#endif /* QUIRE_RECOGNITION_ENGINE_H */
