// Values and enums that cross the document interfaces, and forward declarations of the model
// classes the interfaces point to. The interfaces never reach into the model themselves.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/base/ca_line_style.h"
#include "platform/base/ca_string.h"

class QVJson;
class QVJsonWriter;

class COFD_Package;
class COFD_Document;
class COFD_Page;
class COFD_Layer;
class COFD_PageBlock;
class COFD_PageObject;
class COFD_Annotation;
class COFD_AnnotationPage;
class COFD_Annotations;
class COFD_ExtendedData;

class ICA_StreamReader;
class ICA_StreamWriter;
class IG_TaskMonitor;

class IG_Package;
class IG_Document;
class IG_Page;
class IG_Layer;
class IG_Appearance;
class IG_PageObject;
class IG_Annot;
class IG_TextPage;
class IG_TextEdit;
class IG_TextSelection;
class IG_OCRResult;
class IG_OCRLine;
class IG_TextSearcher;
class IG_Color;
class IG_Form;
class IG_FormObject;
class IG_PathObject;
class IG_TextObject;
class G_TreeNode;
class CCA_Dib;

// Values whose fields belong to the Parts that fill them (actions, text runs, paragraphs,
// page-object descriptions). The interfaces here only pass them along.
class G_Action;
class G_ActionGoto;
class G_ActionURI;
class G_ActionSound;
class G_ActionMovie;
class G_ActionGotoA;
class G_ActionScript;
class G_ActionGoTo3DView;
class G_ActionRestForm;
class G_ActionSubmitForm;
struct G_TextUnit;
struct CC_TextParagraphData;
struct G_PageObjInfo;
struct G_OutlineItem;
struct G_Bookmark;
struct G_CustomTagItem;
struct G_FormStyle;

// The kind of a package's protection.
enum IG_SecType : int32_t {
    IG_SecType_None = 0,             // not encrypted, or of a kind not listed here
    IG_SecType_TakeAway = 1,         // take-away files
    IG_SecType_BlockEncrypt = 2,     // block encryption; opening is not supported
    IG_SecType_AuthorityServer = 3,  // authority server
    IG_SecType_SMBusiness = 4,       // SM business encryption
    IG_SecType_Envelope = 5,         // password envelope: reopen from the decrypted bytes
};

enum QVDocType : int32_t {
    QVDocType_Unknown = 0,
    QVDocType_PDF = 1,
    QVDocType_OFD = 2,
};

// Interface kinds of page objects, one bit each.
enum G_PageObjType : int32_t {
    G_PageObjType_Unknown = 0,
    G_PageObjType_Image = 1,
    G_PageObjType_Path = 2,
    G_PageObjType_Text = 4,
    G_PageObjType_Composite = 8,
    G_PageObjType_Block = 16,
    G_PageObjType_Video = 32,
    G_PageObjType_Svg = 64,
};

// "Image", "Path", "Text", "Composite", "Block", "Video", "Svg"; "Unknown" for anything else.
const char* PageObjTypeToString(G_PageObjType type);
// The inverse of PageObjTypeToString; G_PageObjType_Unknown for a name it does not give.
G_PageObjType PageObjTypeFromString(const char* name);

// Action kinds by name: "Goto" 1, "URI" 2, "Sound" 3, "Movie" 4, "GotoA" 5, "Script" 6,
// "GoTo3DView" 7, "ResetForm" 8, "SubmitForm" 9, "GoToView" 10; 0 for a null or unknown name.
int ActionTypeFromString(const char* name);
// The inverse; null for a number outside 1..10.
const char* ActionTypeToString(int type);

// Annotation kinds, one bit each.
enum G_AnnotType : int32_t {
    G_AnnotType_Unknown = 0,
    G_AnnotType_Link = 1,
    G_AnnotType_Path = 2,
    G_AnnotType_Highlight = 4,
    G_AnnotType_Stamp = 8,
    G_AnnotType_Watermark = 16,
    G_AnnotType_Underline = 32,
    G_AnnotType_Strikeout = 64,
    G_AnnotType_Squiggly = 128,
    G_AnnotType_PreSeal = 256,
    G_AnnotType_Seal = 512,
    G_AnnotType_SignaturePen = 1024,
    G_AnnotType_Pencil = 2048,
};
// "Link" ... "Pencil", the names annotation files give; null for any value that is not one
// type bit.
const char* AnnotTypeToString(G_AnnotType type);

#pragma GCC visibility pop
