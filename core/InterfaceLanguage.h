#ifndef INTERFACELANGUAGE_H
#define INTERFACELANGUAGE_H

// Gives the running application its Chinese look: the "微软雅黑" 10-point
// font, with a Chinese font of the system standing in where that family or
// "宋体" is missing (so no text shows as boxes), and Qt's own texts in Chinese.
// Call once, right after the application object exists.
void applyChineseInterface();

#endif // INTERFACELANGUAGE_H
