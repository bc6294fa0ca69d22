// The bouncing polygon: 17 corners that travel across the screen and bounce off its edges, drawn
// once more on every tick over whatever the screen shows.
#ifndef TAVELO_POLYGON_H
#define TAVELO_POLYGON_H

#include "winapi.h"

#define NUM_VERTICES 17

struct VERTEX {
    int16_t x;
    int16_t y;
    int16_t dx;
    int16_t dy;
};

extern VERTEX vertexTable[NUM_VERTICES];
extern POINT polygonPoints[NUM_VERTICES];

void InitVertices(void);
void AnimateStep(void);
void MoveVertices(void);
void DrawPolygon(void);

#endif
