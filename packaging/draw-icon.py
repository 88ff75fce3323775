#!/usr/bin/env python3
# Usage: draw-icon.py svg > de.vorndahl.LottoQuintor.svg
#        draw-icon.py 48 | convert -size 48x48 xc:none -draw "$(cat -)" -depth 8 -strip icon-48.png
# Draws the program icon as SVG and as ImageMagick MVG (for the PNG sizes) from one shape list.
import sys
marked={(0,2),(1,5),(3,1),(4,4),(5,0),(6,3)}
shapes=[('rrect',6,6,116,116,20,'#1f5f99',None,0),('rrect',14,14,92,92,8,'#fffbe6','#f2c230',3)]
for r in range(7):
    for c in range(7):
        x=22+c*11; y=22+r*11
        if (r,c) in marked:
            shapes.append(('rrect',x,y,9,9,1.5,'#c62828',None,0))
            shapes.append(('line',x+2,y+2,x+7,y+7,'#ffffff',1.6))
            shapes.append(('line',x+7,y+2,x+2,y+7,'#ffffff',1.6))
        else:
            shapes.append(('rrect',x,y,9,9,1.5,'none','#d9a300',1))
shapes+= [('circle',98,98,22,'#f2c230','#1f5f99',4),('circle',98,98,12,'#ffffff',None,0)]
def svg():
    out=['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">','  <title>Lotto-Quintor SG</title>']
    for s in shapes:
        if s[0]=='rrect':
            _,x,y,w,h,rx,f,st,sw=s
            a=f' stroke="{st}" stroke-width="{sw}"' if st else ''
            out.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{f}"{a}/>')
        elif s[0]=='line':
            _,x1,y1,x2,y2,st,sw=s
            out.append(f'  <line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{st}" stroke-width="{sw}" stroke-linecap="round"/>')
        else:
            _,cx,cy,r,f,st,sw=s
            a=f' stroke="{st}" stroke-width="{sw}"' if st else ''
            out.append(f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{f}"{a}/>')
    out.append('</svg>')
    return '\n'.join(out)+'\n'
def mvg(size):
    k=size/128
    out=[]
    for s in shapes:
        if s[0]=='rrect':
            _,x,y,w,h,rx,f,st,sw=s
            out.append(f'fill {f} stroke {st or "none"} stroke-width {sw*k}')
            out.append(f'roundrectangle {x*k},{y*k} {(x+w)*k},{(y+h)*k} {rx*k},{rx*k}')
        elif s[0]=='line':
            _,x1,y1,x2,y2,st,sw=s
            out.append(f'fill none stroke {st} stroke-width {sw*k} stroke-linecap round')
            out.append(f'line {x1*k},{y1*k} {x2*k},{y2*k}')
        else:
            _,cx,cy,r,f,st,sw=s
            out.append(f'fill {f} stroke {st or "none"} stroke-width {sw*k}')
            out.append(f'circle {cx*k},{cy*k} {(cx+r)*k},{cy*k}')
    return '\n'.join(out)+'\n'
if sys.argv[1]=='svg': sys.stdout.write(svg())
else: sys.stdout.write(mvg(int(sys.argv[1])))
